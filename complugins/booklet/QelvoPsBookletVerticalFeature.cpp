#include "complugins/booklet/QelvoPsBookletVerticalFeature.h"

#include <utility>

#include "complugins/booklet/BookletRespoolServices.h"
#include "complugins/output/RedirectFiles.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/SimpleFile.h"
#include "platform/FileSystem.h"

namespace {

// A plain file: neither a folder nor a symbolic link.
bool IsPlainFile(const CQString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// The imposed file, removed unless it was renamed over the job file: it
// may hold the job's passcodes.
class ImposedFile {
 public:
  explicit ImposedFile(CQString path) : m_path(std::move(path)) {}
  ~ImposedFile() {
    if (!m_fKept && !m_path.IsEmpty()) DeleteFileW(m_path);
  }
  ImposedFile(const ImposedFile&) = delete;
  ImposedFile& operator=(const ImposedFile&) = delete;

  const CQString& Path() const { return m_path; }
  void Keep() { m_fKept = true; }

 private:
  CQString m_path;
  bool m_fKept = false;
};

}  // namespace

LONG QelvoPsBookletVerticalFeature::IsBookletJob(QOemPdev& pdev) {
  return static_cast<LONG>(pdev.GetItemNumber(QOEMPDEV_ITEM_BOOKLET_MODE));
}

LONG QelvoPsBookletVerticalFeature::IsBookletJobAlternate(QOemPdev& pdev) {
  return static_cast<LONG>(pdev.GetItemNumber(QOEMPDEV_ITEM_VARIZ_2UP));
}

HRESULT QelvoPsBookletVerticalFeature::PostProcessAndRespoolPSAdvLayoutJob(const ProductData& productData,
                                                                          PDEVOBJ pdevobj, const CQString& jobPath,
                                                                          BookletRespoolServices& services) {
  QOemPdev* pPdev = PdevStateOf(pdevobj);
  if (pPdev == nullptr) return E_NOTIMPL;
  if (IsBookletJob(*pPdev) == 0 && IsBookletJobAlternate(*pPdev) == 0) return E_NOTIMPL;
  // Without the job's settings there is nothing to impose by.
  if (pdevobj->pPublicDM == nullptr) return E_FAIL;
  // The job file must be the plug-in's own: a plain file directly in the
  // private folder, where the imposed file is made beside it.
  if (!outputroad::IsRedirectFilePath(jobPath) || !IsPlainFile(jobPath)) return E_FAIL;

  ImposedFile imposed(outputroad::CreateRedirectFile());
  if (imposed.Path().IsEmpty()) return E_FAIL;
  Q_TRACE(DebugMessageCategory::INFO, u"Qelvo PS Book: PostProcessing %s to %s", jobPath.GetString(),
          imposed.Path().GetString());

  BookletJobRecord record{};
  FillJobRecord(productData, pdevobj, *pPdev, services, record);
  record.inputPath = jobPath;
  record.outputPath = imposed.Path();
  // A job without pages is a failure too: the job goes on unimposed.
  if (services.RunEngine(record) < 1) return E_FAIL;

  BYTE* pfResetDc = services.ResetDcFlag(pdevobj);
  const bool fResetDc = pfResetDc != nullptr && *pfResetDc != 0;
  if (fResetDc && !SimpleFile(imposed.Path())
                       .WriteToTheEndOfFile(reinterpret_cast<const BYTE*>(RESET_DC_PJL_END), RESET_DC_PJL_END_BYTES)) {
    return E_FAIL;
  }
  if (!MoveFileExW(imposed.Path(), jobPath, MOVEFILE_REPLACE_EXISTING)) return E_FAIL;
  imposed.Keep();
  if (fResetDc) *pfResetDc = 0;
  return S_OK;
}

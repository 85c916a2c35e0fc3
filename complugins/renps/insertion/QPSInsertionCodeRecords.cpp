// The record builders of the generators: records from text, the two
// feature-block formats, the job markers, product-data commands with their
// fallback rows, the hex form of a text and the copies accessors.
#include <string>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/ValueId.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"

namespace {

// Turns text into the insertion records that the generators add to their list, and answers their
// questions about product data, copies and collation. Each record made here passes through
// AddRecord to BuildPdlInsertion, which rejects empty text, so a caller may hand on a look-up that
// found nothing. Feature commands are taken from the product data first and from a table of
// fallback rows second. The product data hangs on m_poWorkflow and may be absent, so each user of
// GetProductData has to test for null.
constexpr DWORD kEmitOnceRearmedByChange = PDL_EMIT_ONCE_REARMED_BY_CHANGE;
// The feature whose values name the PostScript commands of the product data.
constexpr LONG kFeatureProductCommands = 144;
constexpr DWORD kNotCollated = 5411;

// The command's bytes as ANSI text.
CQString AnsiText(const ByteBuffer& bytes) {
  const std::string text(reinterpret_cast<const char*>(bytes.getLpbyte()), bytes.size());
  return CQString::FromMultiByte(text, 0);
}

}  // namespace

// Returns false, with the record untouched, when there is nothing to send. The converted bytes
// include a terminating zero, which is left out of the record: "%%QLVend\n" converts to 10 bytes
// and 9 are stored. A size of 1 is therefore a text without content.
bool QPSInsertionCode::BuildPdlInsertion(PdlInsertion& record, LONG featureId, CQString text, DWORD insertionPoint,
                                         DWORD emissionMode, UINT codePage) {
  if (text.IsEmpty()) return false;
  const ByteBuffer bytes = text.GetAsMultiByte(codePage);
  if (bytes.size() <= 1) return false;
  record.iFeatUniqueId = featureId;
  record.oPdl.setWithLpbyte(bytes.getLpbyte(), bytes.size() - 1);
  record.dwInsertionPoint = insertionPoint;
  record.eMode = emissionMode;
  // The emission state starts fresh, as for a record that has not been sent yet.
  record.fEmitted = 0;
  record.dwLastPage = 0;
  return true;
}

// Keyword and option stand in a DSC comment, which a line break would end early, so both are
// cleaned; the code is PostScript and goes in unchanged. Each %%%% in the format comes out as %%.
CQString QPSInsertionCode::FormatFeatureBlock(const CQString& keyword, const CQString& option, const CQString& code) {
  CQString block;
  block.Format(u"\nfeaturebegin{\n%%%%BeginFeature: *%s %s\n\t%s\n%%%%EndFeature\n}featurecleanup\n",
               streamtext::DscCommentText(keyword), streamtext::DscCommentText(option), code);
  return block;
}

// The value appears twice, in the comment and as the operand before the code: value 3 with code X
// gives the line "3 X".
CQString QPSInsertionCode::FormatNonPpdFeatureBlock(const CQString& keyword, const CQString& value,
                                                    const CQString& code) {
  const CQString safeValue = streamtext::DscCommentText(value);
  CQString block;
  block.Format(u"\nfeaturebegin{\n%%%%BeginNonPPDFeature: *%s %s\n%s %s\n%%%%EndNonPPDFeature\n}featurecleanup\n",
               streamtext::DscCommentText(keyword), safeValue, safeValue, code);
  return block;
}

void QPSInsertionCode::AddRecord(QPdlInsertionData& list, LONG featureId, const CQString& text,
                                 DWORD insertionPoint, DWORD emissionMode) {
  PdlInsertion record;
  if (BuildPdlInsertion(record, featureId, text, insertionPoint, emissionMode, 0)) list.AddOrUpdateItem(record);
}

void QPSInsertionCode::AddBeginStreamRecord(QPdlInsertionData& list, const CQString& text) {
  AddRecord(list, 0, text, PSINJECT_BEGINSTREAM, kEmitOnceRearmedByChange);
}

bool QPSInsertionCode::GenerateJobBeginMarker(QPdlInsertionData& list, bool fPjlForm) {
  // These literals are not format strings, so %% stays two characters, unlike in the block formats
  // above.
  AddBeginStreamRecord(list, CQString(fPjlForm ? u"@PJL COMMENT QLVbegin\n" : u"%!PS\n%%QLVbegin\n"));
  return true;
}

bool QPSInsertionCode::GenerateJobEndMarker(QPdlInsertionData& list, bool fPjlForm) {
  if (fPjlForm) {
    AddBeginStreamRecord(list, CQString(u"@PJL COMMENT QLVend\n"));
    // ENTER LANGUAGE ends the PJL part of the job, so it must come after every other PJL line, the
    // job header's included.
    AddBeginStreamRecord(list, CQString(u"@PJL ENTER LANGUAGE = POSTSCRIPT\n"));
    return true;
  }
  // The PostScript form is placed at the %!PS-Adobe comment rather than at the start of the
  // stream, which puts it behind the begin marker.
  AddRecord(list, 0, CQString(u"%%QLVend\n"), PSINJECT_PSADOBE, kEmitOnceRearmedByChange);
  return true;
}

ProductData* QPSInsertionCode::GetProductData() const {
  return m_poWorkflow == nullptr ? nullptr : m_poWorkflow->GetProductDataObj();
}

// False means either no product data or no command for the value; callers cannot tell the two
// apart.
bool QPSInsertionCode::GetProductDataPdlCommand(DWORD valueId, const CQString& qualifier, ByteBuffer& command) const {
  const ProductData* product = GetProductData();
  if (product == nullptr) return false;
  return product->GetPDLCommand(FeatureId(kFeatureProductCommands).GetAsVrskString(),
                                ValueId(static_cast<int>(valueId)).GetAsVrskString(), ProductData::PDL_TYPE_POSTSCRIPT,
                                command, nullptr, qualifier, true);
}

// The fallback row is picked up front but used only if the product data yields no command. An
// unspecified value skips the product data and may still match a row. With duplicate rows the
// first one counts.
void QPSInsertionCode::GenerateFeatureFromProductData(LONG featureId, QDevmode& devmode, bool fAskProductData,
                                                      int fallbackForm, const PsFallbackRow* rows, size_t rowCount,
                                                      QPdlInsertionData& list, DWORD insertionPoint) const {
  const LONG current = devmode.GetOptionValueFromAttributeBytes(static_cast<AttributeBytesFeatureId>(featureId));
  const PsFallbackRow* row = nullptr;
  for (size_t i = 0; rows != nullptr && i < rowCount; ++i) {
    if (rows[i].valueId == current) {
      row = &rows[i];
      break;
    }
  }
  const ProductData* product = GetProductData();
  if (fAskProductData && product != nullptr && current != static_cast<LONG>(VAL_UNSPECIFIED)) {
    const CQString name = FeatureId(featureId).GetAsVrskString();
    const CQString valueName = ValueId(current).GetAsVrskString();
    // Both look-ups form one record: two records of one key would make the
    // list alternate the first and never update the second.
    CQString blocks;
    ByteBuffer command;
    // This look-up asks for the command of the feature as a whole, the next for that of the value.
    // With an empty value name both would ask the same question and the block would appear twice,
    // so this one is skipped.
    if (!valueName.IsEmpty() && product->GetPDLCommand(name, CQString(), ProductData::PDL_TYPE_POSTSCRIPT, command,
                                                       nullptr, CQString(), true)) {
      blocks += FormatFeatureBlock(name, CQString(), AnsiText(command));
    }
    command.clear();
    if (product->GetPDLCommand(name, valueName, ProductData::PDL_TYPE_POSTSCRIPT, command, nullptr, CQString(),
                               true)) {
      blocks += FormatFeatureBlock(name, valueName, AnsiText(command));
    }
    if (!blocks.IsEmpty()) {
      AddRecord(list, featureId, blocks, insertionPoint, kEmitOnceRearmedByChange);
      return;
    }
  }
  // Form 0 wraps the row's code in a feature block and form 1 sends it bare; any other form adds
  // nothing.
  if (row == nullptr || (fallbackForm != 0 && fallbackForm != 1)) return;
  const CQString code(row->code);
  const CQString text = fallbackForm == 0
                            ? FormatFeatureBlock(CQString(row->featureKeyword), CQString(row->optionKeyword), code)
                            : code;
  std::u16string cleaned;
  const std::u16string_view units = text.View();
  // Table text may hold double quotes and line breaks written as a backslash and an n. The quotes
  // are dropped and the pair becomes one line feed, so the six characters "a\nb" turn into three.
  // Any other backslash is kept, also one at the very end, where the bounds test stops the look
  // ahead.
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'"') continue;
    if (units[i] == u'\\' && i + 1 < units.size() && units[i + 1] == u'n') {
      cleaned.push_back(u'\n');
      ++i;
      continue;
    }
    cleaned.push_back(units[i]);
  }
  AddRecord(list, featureId, CQString(std::move(cleaned)), insertionPoint, kEmitOnceRearmedByChange);
}

CQString QPSInsertionCode::ConvertToHexString(const CQString& text) { return streamtext::TwoDigitHex(text); }

// What the device itself must multiply: with 3 copies handled by the pdev this gives 1, while
// GetJobCopies still gives 3.
DWORD QPSInsertionCode::GetDeviceCopies(QOemPdevPs& pdev, MsFeatureManager& mapper) {
  return pdev.m_fPdevHandlesCopies ? 1 : mapper.GetMsIntegerFeatureValue(FEAT_MS_COPIES);
}

DWORD QPSInsertionCode::GetJobCopies(QOemPdevPs& pdev, MsFeatureManager& mapper) {
  return pdev.m_fPdevHandlesCopies ? pdev.m_dwJobCopies : mapper.GetMsIntegerFeatureValue(FEAT_MS_COPIES);
}

// When the pdev handles the copies the device sees just one, so it is told not to collate,
// whatever the user chose.
DWORD QPSInsertionCode::GetCollate(QOemPdevPs& pdev, MsFeatureManager& mapper) {
  return pdev.m_fPdevHandlesCopies ? kNotCollated : mapper.GetMsOptionFeatureValue(FEAT_MS_COLLATION);
}

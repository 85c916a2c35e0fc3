// What the rotation-rule tests share: one job on a test printer of a given
// driver kind (its devmode, its settings, its per-PDEV state and the
// printer model's product data), asked as the plug-in asks the rules: a
// fresh QDevmode and devmode mapper over the job's devmode for each page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/ProductData.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

namespace rotationtest {

// Data-model and MS numbers the tests set.
constexpr DWORD P = 5010;  // portrait
constexpr DWORD L = 5011;  // landscape
constexpr DWORD MS_ORIENTATION = 3;
constexpr DWORD MS_SIDES = 10;
constexpr DWORD MS_OUTPUT_FORMAT = 24;
constexpr DWORD MS_MIRRORED = 27;
constexpr DWORD FEAT_JOB_TYPE = 36;
constexpr DWORD FEAT_FEED_EDGE = 48;
constexpr DWORD FEAT_NUP = 215;
constexpr DWORD FEAT_BOOKLET = 216;
constexpr DWORD FEAT_DUPLEX_CLASS = 840;
constexpr DWORD FEAT_INTELLIGENT_ROTATION = 949;
constexpr DWORD ROTATION_OFF = 10238;  // feature 949: intelligent rotation off

enum class Driver { PostScript, Pcl5, Pcl6 };
const char* DriverName(Driver driver);

// Product data of a model: controller family, product code, whether it is
// of the job-ticket level and whether it feeds short edge first only.
std::string ProductText(int family, const std::string& code, bool fJobTicketLevel = false, bool fSefOnly = false);

struct Paper {
  LONG width;
  LONG length;
};
// Tenths of a millimetre. With the default extents A4 and A5 feed long edge
// first; A3 (too long) and A6 (too narrow) short edge first.
constexpr Paper A4{2100, 2970};
constexpr Paper A3{2970, 4200};
constexpr Paper A5{1480, 2100};
constexpr Paper A6{1050, 1480};
constexpr Paper A4_ACROSS{2970, 2100};
constexpr Paper ENVELOPE_DL{1100, 2200};

class RotationJob {
 public:
  RotationJob(Driver driver, const std::string& productText);

  // MS features, written through the devmode mapper before every question:
  // orientation (5010, 5011), sides imaged (5420 to 5422) and, on the
  // PostScript driver, output format and mirrored image.
  void SetMs(DWORD feature, DWORD value) { m_ms[feature] = value; }
  void SetPaper(Paper paper);
  // Data-model settings of the job's private devmode.
  void SetOption(DWORD feature, LONG value) { m_options[feature] = value; }
  void SetBoolean(DWORD feature, bool value) { m_booleans[feature] = value; }
  // Anything else (collections, user-defined values), added after the above.
  void AddSettings(std::function<void(AttributeBytesRawList&)> add) { m_extra.push_back(std::move(add)); }

  using Question = std::function<bool(const ProductData&, QDevmode&, MsDevmodeValueMapper&, QOemPdev&)>;
  // Writes the settings into the devmode and asks on the given page.
  bool Ask(DWORD page, const Question& question);
  // The general entry and the KWRT rules on a page. The rules get no
  // printer handle, so the default paper extents hold.
  bool General(DWORD page, bool fIncludeFirstPage = false);
  bool Kwrt(DWORD page);

  // Writes the settings into the devmode (Ask does it too).
  void WriteSettings();

  QOemPdev& Pdev() { return m_pdev; }
  const ProductData& Product() const { return m_product; }
  HANDLE Printer() const { return m_printer.Handle(); }
  DEVMODEW* Devmode() { return m_devmode.Get(); }

 private:
  devmodetest::TestPrinter m_printer;
  devmodetest::TestDevmode m_devmode;
  ProductData m_product;
  QOemPdev m_pdev;
  std::map<DWORD, DWORD> m_ms;
  std::map<DWORD, LONG> m_options;
  std::map<DWORD, bool> m_booleans;
  std::vector<std::function<void(AttributeBytesRawList&)>> m_extra;
};

}  // namespace rotationtest

/*
 * Carries the page-layout choices along two separate paths. For rendering, Initialize condenses
 * the devmode and the driver's capabilities into member flags, which Handle_STARTPAGE turns into
 * the booklet and 2-up items of the pdev, so Initialize has to run first. For the data model,
 * InitializeForDataSource stores the inputs, IntegrateSourceData publishes capabilities and
 * defaults and keeps the integrator, and ProcessNotification uses that integrator to keep the
 * margins in step with option 231. The registration methods subscribe the manager to the changes,
 * and the destructor ends those subscriptions.
 */
#include "complugins/layout/LayoutFeatureManager.h"

#include <initializer_list>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Coldra/Condition.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/INotification.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "platform/PrinterDriverDescription.h"

namespace {

// Job settings read by Initialize and Handle_STARTPAGE.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 168;
constexpr AttributeBytesFeatureId FEAT_NUP = 215;
constexpr AttributeBytesFeatureId FEAT_BOOKLET = 216;
constexpr AttributeBytesFeatureId FEAT_BOOKLET_LAYOUT = 219;
constexpr AttributeBytesFeatureId FEAT_USE_STANDARD_MARGINS = 311;
constexpr AttributeBytesFeatureId FEAT_MEDIA_HANDLING = 751;
constexpr AttributeBytesFeatureId FEAT_ECO_MODE = 799;

// Stands for an option without a value: Initialize then leaves the n-up at one page per sheet, and
// a media size of 5001 cannot select booklet mode 2.
constexpr LONG VAL_UNSPECIFIED_VALUE = 5001;
constexpr LONG VAL_JOB_TYPE_FAX = 7894;
constexpr LONG VAL_TWO_PAGES_PER_SHEET = 7241;
constexpr LONG VAL_BOOKLET_LAYOUT_MODE_2 = 7260;
constexpr LONG VAL_MEDIA_HANDLING_MODE_2 = 9685;
constexpr LONG VAL_MEDIA_SIZE_EXCLUDED_FROM_MODE_2 = 6732;
constexpr LONG VAL_ECO_2UP = 9795;

// The data-source face.
constexpr int SETTINGS_CURRENT = 23002;
constexpr int SETTINGS_DEFAULTS = 23003;
constexpr int CHANGE_VALUE = 22003;
constexpr int FEAT_JOB_SETTINGS = 2;
constexpr int FEAT_MARGIN_MODE = 231;
constexpr int FEAT_MARGIN_LEFT = 422;
constexpr int FEAT_MARGIN_RIGHT = 423;
constexpr int FEAT_MARGIN_TOP = 424;
constexpr int FEAT_MARGIN_BOTTOM = 425;
constexpr int FEAT_CONTROLLER_FAMILY = 285;
constexpr int CONTROLLER_FAMILY_STANDARD_MARGINS_OFF = 8432;
constexpr int CONTROLLER_FAMILY_WIDE_MARGINS = 8430;
// 1500 / 7200 is about 0.208 inch.
constexpr int MARGIN_WIDE = 1500;    // device margin units (1/7200 inch)
constexpr int MARGIN_NARROW = 1152;  // 0.16 inch

SettingIdentifier MarginModeSetting() { return SettingIdentifier(FEAT_MARGIN_MODE); }

// The default value of an option of the given settings list (5001 when it
// has none).
int OptionValueOf(const ListOfFeaturesRef& settings, int feature) {
  return settings.GetOptionFeature(FeatureId(feature)).GetValue().GetValueEnum();
}

// Sets the four margin settings of a settings list to one value.
void SetMargins(const ListOfFeaturesRef& settings, int margin) {
  for (const int feature : {FEAT_MARGIN_LEFT, FEAT_MARGIN_RIGHT, FEAT_MARGIN_TOP, FEAT_MARGIN_BOTTOM})
    settings.GetIntegerFeature(FeatureId(feature)).SetValue(margin);
}

std::vector<ValueId> Values(std::initializer_list<int> numbers) {
  std::vector<ValueId> values;
  for (const int number : numbers) values.emplace_back(number);
  return values;
}

}  // namespace

LayoutFeatureManager::LayoutFeatureManager() = default;

LayoutFeatureManager::~LayoutFeatureManager() {
  // The data model may outlive the manager: no registration may stay behind.
  for (DataModelObserverInterfaces* pInterfaces : m_registeredWith) {
    // The list holds plain pointers that the manager does not own. IsAlive is asked first because
    // an interfaces object may already be gone, and calling through its pointer would then be
    // invalid.
    if (DataModelObserverInterfaces::IsAlive(pInterfaces)) pInterfaces->UnregisterObserver(*this);
  }
}

// Both capabilities are read before the devmode's booklet setting is judged, because who makes the
// booklet depends on the driver type and on the print processor together. At most one of the two
// booklet flags is set at the end.
void LayoutFeatureManager::Initialize(HANDLE hPrinter, QDevmode& qDevmode) {
  m_ullDriverType = PrintDriver::GetDriverCapability(hPrinter, PrintDriver::CAPABILITY_PDL_MASK);
  m_fPrintProcessorBooklet =
      (PrintDriver::GetDriverCapability(hPrinter, PRINT_PROCESSOR_MASK) & PRINT_PROCESSOR_BOOKLET) != 0;

  // An empty list is only traced; the reads below still run and work with whatever the devmode
  // answers for missing settings.
  if (qDevmode.IsAttributeBytesListEmpty())
    Q_TRACE(DebugMessageCategory::INFO, u"LayoutFeatureManager::Initialize(): Qelvo Dm is EMPTY.");

  const bool fBooklet = qDevmode.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET);
  const LONG nup = qDevmode.GetOptionValueFromAttributeBytes(FEAT_NUP);
  const LONG jobType = qDevmode.GetOptionValueFromAttributeBytes(FEAT_JOB_TYPE);
  const LONG bookletLayout = qDevmode.GetOptionValueFromAttributeBytes(FEAT_BOOKLET_LAYOUT);
  const LONG mediaHandling = qDevmode.GetOptionValueFromAttributeBytes(FEAT_MEDIA_HANDLING);
  AttributeBytesIndexedList mediaCol;
  const bool fHasMediaCol = qDevmode.GetCollectionFromAttributeBytes(FEAT_MEDIA_COL, mediaCol);
  // Without a media collection the size stays 5001, which closes the media-handling route to mode
  // 2 at the end of this method.
  LONG mediaSize = VAL_UNSPECIFIED_VALUE;
  if (fHasMediaCol) {
    CQString newIdText;
    mediaSize = mediaCol.GetOptionValueOrNewId(FEAT_MEDIA_SIZE, newIdText);
  }

  m_eUseStandardMargins = qDevmode.GetOptionValueFromAttributeBytes(FEAT_USE_STANDARD_MARGINS);

  // Cleared before the decisions, so that a second call for another job cannot keep a booklet or
  // n-up result of the earlier one.
  m_fPrintProcessorBookletPending = false;
  m_fPsBookletAtCreateDC = false;
  m_fBookletMode2 = false;
  m_eNup = VAL_ONE_PAGE_PER_SHEET;

  // With the booklet on, option 215 is not consulted and m_eNup stays at one page per sheet. A
  // driver with the XPS bit but not the PostScript bit gets neither flag, so Handle_STARTPAGE then
  // reports no booklet mode.
  if (fBooklet) {
    // The PostScript driver makes the booklet itself unless its print
    // processor imposes booklets; the print processor is left the booklet
    // only by a driver that is not an XPS one.
    if ((m_ullDriverType & platform::kDriverPdlPostScript) != 0 && !m_fPrintProcessorBooklet)
      m_fPsBookletAtCreateDC = true;
    else if ((m_ullDriverType & platform::kDriverPdlXps) == 0)
      m_fPrintProcessorBookletPending = true;
  } else if (nup != VAL_UNSPECIFIED_VALUE) {
    m_eNup = nup;
  }

  // Two routes lead to mode 2: booklet layout 7260, or media handling 9685 with a known media size
  // other than 6732. For example, 9685 with size 6732 gives mode 1 unless the layout is 7260, and
  // a fax job gets mode 1 in every case. The flag only says which mode applies, not that a booklet
  // is made; it may be set while the booklet is off.
  m_fBookletMode2 = jobType != VAL_JOB_TYPE_FAX &&
                    (bookletLayout == VAL_BOOKLET_LAYOUT_MODE_2 ||
                     (mediaHandling == VAL_MEDIA_HANDLING_MODE_2 && fHasMediaCol &&
                      mediaSize != VAL_UNSPECIFIED_VALUE && mediaSize != VAL_MEDIA_SIZE_EXCLUDED_FROM_MODE_2));
}

// Both pdev items are written on each call, also when nothing is on, so a value from an earlier
// page does not linger.
void LayoutFeatureManager::Handle_STARTPAGE(QDevmode& qDevmode, QOemPdev& pdev) {
  // Both settings are needed: 7241 for option 215 and 9795 for option 799. They are read from the
  // devmode and not from m_eNup, so a booklet, which holds m_eNup at one page, does not switch
  // this off.
  const bool fEco2Up = qDevmode.GetOptionValueFromAttributeBytes(FEAT_NUP) == VAL_TWO_PAGES_PER_SHEET &&
                       qDevmode.GetOptionValueFromAttributeBytes(FEAT_ECO_MODE) == VAL_ECO_2UP;
  if (fEco2Up) Q_TRACE(DebugMessageCategory::INFO, u"VARIZ 2-Up Enabled for this job.");

  const DWORD bookletMode = m_fBookletMode2 ? BOOKLET_MODE_2 : BOOKLET_MODE_1;
  // Stays in force when the print processor is to make the booklet in the spooler; setting a mode
  // there as well would impose the pages twice.
  DWORD mode = BOOKLET_MODE_NONE;
  if (m_fPsBookletAtCreateDC) {
    mode = bookletMode;
    Q_TRACE(DebugMessageCategory::INFO, u"LayoutFeatureMgr:  Qelvo Ps Book=ON in CREATEDCPOST");
  }
  // The print processor runs only in the spooler: a job rendered in the
  // application would lose its booklet, so the plug-in makes it.
  if (m_fPrintProcessorBooklet && m_fPrintProcessorBookletPending &&
      (m_ullDriverType & platform::kDriverPdlPostScript) != 0 && !DriverLoadedContext::IsSpoolerContext()) {
    // After Initialize this case and the one above exclude each other, and both would choose the
    // same mode.
    mode = bookletMode;
    Q_TRACE(DebugMessageCategory::INFO,
            u"LayoutFeatureMgr: Fall back to Qelvo PS Book in STARTPAGE because job is being rendered in app "
            u"context and print-proc will not run.");
  }

  pdev.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, mode);
  pdev.SetItem(QOEMPDEV_ITEM_VARIZ_2UP, DWORD{fEco2Up ? 1u : 0u});
}

// pProductData is kept as a plain pointer and read later by IntegrateSourceData, so it has to live
// at least that long. fProvidesLayoutFeatures decides there whether options 215, 216, 217 and 813
// are offered or the constraint on option 410 is added instead.
void LayoutFeatureManager::InitializeForDataSource(const ProductData* pProductData, bool fProvidesLayoutFeatures) {
  m_poProductData = pProductData;
  m_fProvidesLayoutFeatures = fProvidesLayoutFeatures;
  m_fDataSourceInitialized = true;
}

// --- DataSource

void LayoutFeatureManager::RecordRegistration(DataModelObserverInterfaces& observerInterfaces) {
  // Both registration methods may be given the same object; it is listed once, so the destructor
  // unregisters from it once.
  for (const DataModelObserverInterfaces* pKnown : m_registeredWith)
    if (pKnown == &observerInterfaces) return;
  m_registeredWith.push_back(&observerInterfaces);
}

void LayoutFeatureManager::RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) {
  observerInterfaces.RegisterObserver(*this, SettingsInstanceId(SETTINGS_DEFAULTS), MarginModeSetting(),
                                      FeatureChangeId(CHANGE_VALUE), OBSERVER_NUMBER);
  RecordRegistration(observerInterfaces);
}

void LayoutFeatureManager::RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) {
  observerInterfaces.AddFeatureChangeObserver(*this, SettingsInstanceId(SETTINGS_DEFAULTS), MarginModeSetting(),
                                              FeatureChangeId(CHANGE_VALUE), OBSERVER_NUMBER);
  // Of the four current margins only the left one is watched; when it changes, ProcessNotification
  // rewrites all four.
  observerInterfaces.RegisterObserver(*this, SettingsInstanceId(SETTINGS_CURRENT), SettingIdentifier(FEAT_MARGIN_LEFT),
                                      OBSERVER_NUMBER);
  RecordRegistration(observerInterfaces);
}

void LayoutFeatureManager::UpdateCurrentSettings(FeatureServices& featureServices) {
  // Changes no setting; it only renews the pointer through which ProcessNotification reaches the
  // current settings.
  SetDataModelFeatureServices(featureServices);
}

void LayoutFeatureManager::SetDataModelFeatureServices(FeatureServices& featureServices) {
  // Not owned: the services must outlive the notifications, or be replaced by another call before
  // they go.
  m_poFeatureServices = &featureServices;
}

// Declares the supported features first, then their ranges and values, then the defaults. A
// manager that provides the layout features returns before the constraint, so only one that does
// not provide them adds it.
void LayoutFeatureManager::IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) {
  Q_ASSERT(m_fDataSourceInitialized,
           u"LayoutFeatureManager::IntegrateSourceData(): ERROR:  You must call InitializeForDataSource() before "
           u"adding this as a DataSource.");
  // Kept for ProcessNotification, which does nothing until this is set; the integrator must
  // therefore stay alive as long as notifications can arrive.
  m_poSourceDataIntegrator = &integrator;
  ICapabilitiesIntegrator& capabilities = integrator.GetCapabilitiesIntegrator();
  const SettingIdentifier jobSettings(FEAT_JOB_SETTINGS);

  std::vector<FeatureId> features;
  if (m_fProvidesLayoutFeatures) {
    // The values and defaults of these four are set in the matching block further down; a feature
    // added here needs its entries there too.
    for (const int feature : {216, 215, 217, 813}) features.emplace_back(feature);
  }
  for (const int feature : {422, 423, 424, 425, 313, 312, 51, 311, 160}) features.emplace_back(feature);
  capabilities.AddSupportedFeatures(jobSettings, features, true);
  capabilities.AddSupportedFeatures(jobSettings, {FeatureId(313), FeatureId(312), FeatureId(51), FeatureId(311)}, true);

  capabilities.SetIntegerRange(SettingIdentifier(313), 0, 353);
  capabilities.SetIntegerRange(SettingIdentifier(312), 0, 76200);
  capabilities.SetSupportedValues(SettingIdentifier(51), Values({5460, 5461}));
  capabilities.SetSupportedValues(SettingIdentifier(311), Values({VAL_STANDARD_MARGINS, VAL_NO_STANDARD_MARGINS}));
  capabilities.SetIntegerRange(SettingIdentifier(160), 1, 999);

  // A manager without product data (its data-source face not initialised)
  // counts as a family that uses standard margins.
  const int family = m_poProductData != nullptr ? m_poProductData->GetControllerFamily(true) : VAL_UNSPECIFIED_VALUE;
  // Each fixed default lies inside what was offered above: 0 in 0 to 353, 8467 in 0 to 76200, 5460
  // in its pair, 100 in 1 to 999. Whoever narrows a range has to check its default as well.
  const ListOfFeaturesRef defaults = integrator.GetDefaultSettings();
  defaults.GetIntegerFeature(FeatureId(313)).SetValue(0);
  defaults.GetIntegerFeature(FeatureId(312)).SetValue(8467);
  defaults.GetOptionFeature(FeatureId(51)).SetValue(ValueId(5460), true, false);
  defaults.GetIntegerFeature(FeatureId(160)).SetValue(100);
  // Only family 8432 starts without standard margins; every other number, 5001 included, starts
  // with them.
  defaults.GetOptionFeature(FeatureId(311))
      .SetValue(ValueId(family == CONTROLLER_FAMILY_STANDARD_MARGINS_OFF ? VAL_NO_STANDARD_MARGINS
                                                                          : VAL_STANDARD_MARGINS),
                true, false);

  if (m_fProvidesLayoutFeatures) {
    capabilities.SetSupportedValues(SettingIdentifier(217), Values({7610, 7611}));
    capabilities.SetSupportedValues(SettingIdentifier(215), Values({7240, 7241, 7242, 7243, 7244, 7245}));
    capabilities.SetSupportedValues(SettingIdentifier(813), Values({8010, 8011}));
    defaults.GetBooleanFeature(FeatureId(216)).SetValue(false);
    // Here the family comes from option 285 of the default settings, not from the product data as
    // above. 8432 gives 8011; any other value, also a missing one read as 5001, gives 8010.
    const bool fFamilyOff = OptionValueOf(defaults, FEAT_CONTROLLER_FAMILY) == CONTROLLER_FAMILY_STANDARD_MARGINS_OFF;
    defaults.GetOptionFeature(FeatureId(813)).SetValue(ValueId(fFamilyOff ? 8011 : 8010), true, false);
    defaults.GetOptionFeature(FeatureId(215)).SetValue(ValueId(VAL_ONE_PAGE_PER_SHEET), true, false);
    defaults.GetOptionFeature(FeatureId(217)).SetValue(ValueId(7611), true, false);
    return;
  }

  // Value 8060 of option 410 is not offered while option 231 is 7363 or
  // 7364, or while option 23 is 5150 (or the device lacks option 23).
  const Condition marginMode(ConstrainableFeature(FEAT_MARGIN_MODE), COMPARISON_IN_SET, Values({7363, 7364}));
  const Condition feature23(ConstrainableFeature(23), COMPARISON_EQUAL, ValueId(5150),
                            ConditionOptions(UNSUPPORTED_FEATURE_MEETS_CONDITION));
  const Condition constrained(ConstrainableFeature(410), COMPARISON_IN_SET, Values({8060}));
  integrator.GetConstraintsIntegrator().AddConstraint(QlvSharedPtr<ConstraintMkIIDefinition>(
      new ConstraintMkIIDefinition(marginMode | feature23, constrained,
                                   ConstraintMkIIOptions(CONSTRAINT_OPTION_REMOVE_CAPABILITY))));
}

bool LayoutFeatureManager::ExportSettings(AttributeBytesNameSpacesId& /*nameSpace*/,
                                          AttributeBytesRawList& /*settings*/) {
  // Both arguments stay untouched: this manager adds nothing to an export.
  return false;
}

void LayoutFeatureManager::Dump() {}

// --- IObserver

// The margin follows the default of option 231: 1500 or 1152 device margin
// units for the modes 7363 to 7365 (1500 on family 8430), else 0. In a
// bundle, a notification that is not a setting change puts the margin into
// the four default margin settings and the media handler's default margins;
// a change of the current left margin puts it back into the four current
// margin settings. A single notification changes nothing.
void LayoutFeatureManager::ProcessNotification(const INotification& notification, unsigned int /*number*/) {
  // Nothing to keep before the model handed its integrator over.
  if (m_poSourceDataIntegrator == nullptr) return;
  // Read anew for each notification, so the margin follows option 231 as it stands now and not a
  // value carried by the notification.
  const ListOfFeaturesRef defaults = m_poSourceDataIntegrator->GetDefaultSettings();

  int margin = 0;
  const int marginMode = OptionValueOf(defaults, FEAT_MARGIN_MODE);
  if (marginMode == 7363 || marginMode == 7364 || marginMode == 7365)
    margin = OptionValueOf(defaults, FEAT_CONTROLLER_FAMILY) == CONTROLLER_FAMILY_WIDE_MARGINS ? MARGIN_WIDE
                                                                                                : MARGIN_NARROW;

  const NotificationBundle* bundle = notification.AsNotificationBundle();
  if (bundle == nullptr) return;
  NotificationBundleIterator it = bundle->GetIterator();
  // The margin was settled before the loop, so all entries of one bundle apply the same value, and
  // repeated entries only write it again.
  while (it.MoreNotifications()) {
    const INotification* pNext = it.GetNext();
    const FeatureChangeNotification* change = pNext->AsFeatureChangeNotification();
    if (change == nullptr) {
      SetMargins(defaults, margin);
      // The settings take the bare number, while the media handler needs it with its unit.
      const Dimension edge(margin, Dimension::UNITS_DEVICE_MARGIN);
      m_poSourceDataIntegrator->GetMediaHandler().SetDefaultMargins(edge, edge, edge, edge);
    } else if (change->GetSettingsInstanceId().GetSettingsEnum() == SETTINGS_CURRENT &&
               change->GetSettingIdWithContext().GetLeafFeatureEnum() == FEAT_MARGIN_LEFT) {
      // A new left margin is thus overwritten, together with the other three, by the margin that
      // belongs to option 231. Before any feature services are handed over there is no current
      // list to correct, and the entry is skipped.
      if (m_poFeatureServices != nullptr) SetMargins(m_poFeatureServices->GetFeatures(), margin);
    }
  }
}

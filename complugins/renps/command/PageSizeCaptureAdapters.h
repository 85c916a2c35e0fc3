// The two services that applying a page size announced by the application
// needs (complugins/insertion/PageSizeCaptureTargets.h), over the command
// call's own objects: the printer's feature services answer whether a
// devmode paper number is a custom size; the job's feature manager takes
// the page size.
#pragma once

#include "complugins/insertion/PageSizeCaptureTargets.h"

class ApplicationFeatureServicesBase;
class MsDevmodeValueMapper;

class CustomPageSizeQuery final : public PageSizeTypeQuery {
 public:
  explicit CustomPageSizeQuery(ApplicationFeatureServicesBase& services) : m_services(services) {}
  bool IsPageSizeOfType(LONG lPaperSize) override;

 private:
  ApplicationFeatureServicesBase& m_services;
};

class FeatureManagerPaperSizeSetter final : public MsPaperSizeFeatureSetter {
 public:
  explicit FeatureManagerPaperSizeSetter(MsDevmodeValueMapper& mapper) : m_mapper(mapper) {}
  // The lengths come from kept captures, which fit the devmode's 16-bit
  // fields; dwFlag asks for the devmode's paper fields to be normalised.
  void SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeValue, DWORD dwMsPaperSize, LONG lWidth, LONG lLength,
                                           const CQString& formName, DWORD dwFlag) override;

 private:
  MsDevmodeValueMapper& m_mapper;
};

// A job's document settings written into a test devmode's block, as the
// plug-in reads them (item 1 of the block, the document-properties list).
#pragma once

#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

namespace devmodetest {

inline void StoreJobSettings(TestDevmode& devmode, const AttributeBytesRawList& settings) {
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);
  QDevmode writer(devmode.Get());
  writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
  ASSERT_TRUE(writer.GenerateBinary());
}

}  // namespace devmodetest

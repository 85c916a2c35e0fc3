// What the integrators keep for inspection: every call of the capabilities
// integrator with its arguments and answer, in order; and the constraints
// as their definitions were given.
#include <gtest/gtest.h>

#include <vector>

#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Coldra/Condition.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/outside/Coldra/TestModel.h"

namespace {

using Operation = ICapabilitiesIntegrator::Operation;

// Both tests take an integrator from a DataModelManager built on SmallModel, hand it data and read
// back what it kept. The first makes four changing calls and three queries and compares the
// records by position, so the calls and the indices below them have to be changed together. The
// second adds one constraint and goes from it to its conditions and on to the parts of the joined
// one.
TEST(IntegratorRecord, CapabilitiesCallsAreKeptInOrderWithTheirAnswers) {
  DataModelManager model(coldratest::SmallModel());
  ICapabilitiesIntegrator& integrator = model.GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();
  // Empties the record so that the indices below count only this test's calls, whatever building
  // the model may have recorded.
  integrator.ClearCalls();

  integrator.AddSupportedFeatures(SettingIdentifier(2), {FeatureId(4), FeatureId(5)}, true);
  integrator.AddSelectableFeatures(SettingIdentifier(2), {FeatureId(4)}, false);
  integrator.SetIntegerRange(SettingIdentifier(4), 10, 400);
  int lower = 0, upper = 0;
  // The query inside this check is recorded like the other calls. This one and the next two checks
  // become entries 3, 4 and 5.
  ASSERT_TRUE(integrator.GetIntegerRange(SettingIdentifier(43), lower, upper));
  EXPECT_FALSE(integrator.GetIntegerRange(SettingIdentifier(46), lower, upper));
  EXPECT_FALSE(integrator.IsSettingPresent(SettingIdentifier(999), true, false));
  integrator.SetSupportedValues(SettingIdentifier(46), {ValueId(5420), ValueId(5421)}, false);

  const std::vector<ICapabilitiesIntegrator::Call> calls = integrator.GetCalls();
  // Stops the test on a wrong count, because the fixed indices below could otherwise run past the
  // end of the vector.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].operation, Operation::AddSupportedFeatures);
  EXPECT_EQ(calls[0].setting, SettingIdentifier(2));
  // The ids of the list argument are kept as plain numbers: feature ids for this operation, value
  // ids such as 5420 for SetSupportedValues.
  EXPECT_EQ(calls[0].numbers, (std::vector<int>{4, 5}));
  EXPECT_TRUE(calls[0].flag);
  EXPECT_EQ(calls[1].operation, Operation::AddSelectableFeatures);
  EXPECT_FALSE(calls[1].flag);
  EXPECT_EQ(calls[2].operation, Operation::SetIntegerRange);
  EXPECT_EQ(calls[2].lower, 10);
  EXPECT_EQ(calls[2].upper, 400);
  // A range query keeps the range it answered, or none.
  EXPECT_EQ(calls[3].operation, Operation::GetIntegerRange);
  EXPECT_TRUE(calls[3].answer);
  EXPECT_EQ(calls[3].lower, 1);
  EXPECT_EQ(calls[3].upper, 999);
  EXPECT_FALSE(calls[4].answer);
  // The failed query keeps 0 and not the 1 from the query before it, although both were given the
  // same variables.
  EXPECT_EQ(calls[4].lower, 0);
  EXPECT_EQ(calls[5].operation, Operation::IsSettingPresent);
  // The two booleans are kept in the order of the arguments, true and then false.
  EXPECT_TRUE(calls[5].flag);
  EXPECT_FALSE(calls[5].secondFlag);
  EXPECT_FALSE(calls[5].answer);
  EXPECT_EQ(calls[6].operation, Operation::SetSupportedValues);
  EXPECT_EQ(calls[6].numbers, (std::vector<int>{5420, 5421}));
  EXPECT_FALSE(calls[6].flag);

  // Filtering by operation finds both range queries, including the one that failed.
  EXPECT_EQ(integrator.GetCalls(Operation::GetIntegerRange).size(), 2u);
  integrator.ClearCalls();
  EXPECT_TRUE(integrator.GetCalls().empty());
}

TEST(IntegratorRecord, ConstraintConditionsReadBack) {
  DataModelManager model(coldratest::SmallModel());
  IConstraintsIntegratorMkII& constraints = model.GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator();
  const Condition booklet(ConstrainableFeature(216), COMPARISON_EQUAL, true);
  const Condition sides(ConstrainableFeature(SettingIdentifier(2, 46)), COMPARISON_IN_SET,
                        std::vector<ValueId>{ValueId(5421), ValueId(5422)});
  // The definition gets two conditions, the joined one first and booklet alone second, and they
  // read back at indices 0 and 1 in that order.
  constraints.AddConstraint(
      QlvSharedPtr<ConstraintMkIIDefinition>(new ConstraintMkIIDefinition(booklet | sides, booklet)));

  const auto kept = constraints.GetConstraints();
  ASSERT_EQ(kept.size(), 1u);
  const std::vector<Condition>& conditions = kept[0]->GetConditions();
  ASSERT_EQ(conditions.size(), 2u);
  // A joined condition names no single test, but its two parts in order.
  EXPECT_TRUE(conditions[0].GetSetting().IsEmpty());
  EXPECT_EQ(conditions[0].GetComparison(), 0);
  EXPECT_TRUE(conditions[0].GetValues().empty());
  EXPECT_TRUE(conditions[0].IsEitherOf());
  EXPECT_FALSE(conditions[0].IsBothOf());
  const std::vector<Condition> parts = conditions[0].GetJoinedConditions();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].GetSetting(), SettingIdentifier(216));
  EXPECT_EQ(parts[1].GetSetting(), SettingIdentifier(46));
  EXPECT_TRUE(conditions[1].GetJoinedConditions().empty());
  EXPECT_FALSE(conditions[1].IsEitherOf());
  EXPECT_TRUE((booklet & sides).IsBothOf());
  EXPECT_EQ(conditions[1].GetSetting(), SettingIdentifier(216));
  EXPECT_TRUE(conditions[1].IsBooleanTest());
  // The true that booklet tests for reads back as the number 1.
  EXPECT_EQ(conditions[1].GetValues(), std::vector<int>{1});
  // A set, and a setting given from the root, read back without it.
  EXPECT_EQ(sides.GetSetting(), SettingIdentifier(46));
  EXPECT_EQ(sides.GetComparison(), COMPARISON_IN_SET);
  EXPECT_EQ(sides.GetValues(), (std::vector<int>{5421, 5422}));
  // How each test counts a setting the device lacks.
  EXPECT_EQ(sides.GetUnsupportedFeatureTreatment(), UNSUPPORTED_FEATURE_FAILS_CONDITION);
  // Built with explicit options to get the other treatment: sides was given none and so fails when
  // its feature is unsupported, while this condition is met.
  const Condition lenient(ConstrainableFeature(23), COMPARISON_EQUAL, ValueId(5150),
                          ConditionOptions(UNSUPPORTED_FEATURE_MEETS_CONDITION));
  EXPECT_EQ(lenient.GetUnsupportedFeatureTreatment(), UNSUPPORTED_FEATURE_MEETS_CONDITION);
  // The parts disagree here, one met and one failed by an unsupported feature, and the joined
  // condition reports 0 instead of taking over either treatment.
  EXPECT_EQ((lenient | sides).GetUnsupportedFeatureTreatment(), 0);
}

}  // namespace

// A module without resources that uses PlatformTestModule, to show that
// lookups on it do not reach into the module it depends on.
extern "C" int TestModuleAnswer();

extern "C" int PlainModuleAnswer() { return TestModuleAnswer() + 1; }

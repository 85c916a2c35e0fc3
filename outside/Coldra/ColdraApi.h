// COLDRA_API marks what consumers of Coldra may use.
//
// Coldra is built with hidden symbols: only what carries COLDRA_API is
// exported. Consumers that bind Coldra lazily (through a delay loader with
// generated trampolines) reach it only through exported functions, so the
// public classes follow three rules:
//   - every polymorphic class keeps its constructors and its first
//     non-inline virtual function (its key function) in Coldra, so no
//     consumer ever refers to a Coldra vtable or typeinfo;
//   - no exported variable is meant to be referenced by consumers;
//   - failures are reported with Brannel's exception classes or as results,
//     so no consumer has to catch a Coldra type.
// Plain value classes (FeatureId, ValueId, SettingIdentifier, Resolution...)
// may be used inline; they only call exported functions.
#pragma once

#if defined(COLDRA_BUILDING_LIBRARY)
#define COLDRA_API __attribute__((visibility("default")))
#else
#define COLDRA_API
#endif

// MIVREL_API marks what the communications library exports: classes and
// functions that its consumers call. Everything else stays inside the
// library (it is built with hidden visibility).
#pragma once

#define MIVREL_API __attribute__((visibility("default")))

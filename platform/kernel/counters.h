// counters.h - the live objects of each kind the layer made for the program: a test
// proves that nothing leaks by comparing them before and after an operation.
//
// Kept apart from session.h so that the test harness, and every test with it, sees
// the counters without depending on the rest of the session.
#pragma once

namespace platform {

// Stock objects are not counted.
struct Counters {
  int gdiObjects = 0;     // pens, brushes, fonts, bitmaps, regions, icons made by the program
  int dcs = 0;            // device and information contexts not yet deleted or released
  int memoryBlocks = 0;   // local and global blocks
  int procInstances = 0;  // MakeProcInstance without FreeProcInstance
  int timers = 0;         // timers set and not killed
  int windows = 0;        // windows not destroyed
  int hooks = 0;          // hooks installed
};
Counters& counters();

}  // namespace platform

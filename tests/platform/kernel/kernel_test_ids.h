// kernel_test_ids.h - ids shared by kernel_test.rc and the kernel tests. The C code
// below the defines is there on purpose: the resource compiler reads only the
// directives of a header.
#pragma once

#define IDM_NEW 1050
#define IDM_OPEN 1100
#define IDS_FIRST 1
#define IDS_LONG (IDS_FIRST + 1)
#define IDS_EMPTY 0x10
#define IDD_NUMBERED 9
#define IDC_CAST CW_USEDEFAULT
#define BASE_STYLE (WS_CHILD | WS_VISIBLE)
#define SQUARE(x) ((x) * (x))
#define NOT_A_NUMBER "text"

#ifdef KERNEL_TEST_UNDEFINED
#define IDM_SWITCHED 1
#else
#define IDM_SWITCHED 2
#endif

#if 0
#define IDM_SWITCHED this is never read
#endif

struct KernelTestRecord {
  int field;  // "a string with /* in it" and 'x'
};
inline int kernelTestHelper() {
  return SQUARE(3);
}

// This test program runs with the Korean code page as the system's.
#include "korean_code_page.h"

KOREAN_CODE_PAGE_FOR_THE_PROGRAM

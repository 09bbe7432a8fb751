#pragma once
// Numbers of the pictures that the executable carries (RCDATA), shared by resources.rc and the
// layouts.

#define IDR_BACKGROUND 101
#define IDR_BANNER 102
#define IDR_BUTTON_NORMAL 103
#define IDR_BUTTON_HOVER 104
#define IDR_BUTTON_PRESSED 105
#define IDR_BUTTON_DISABLED 106
#define IDR_STRIP_BACKGROUND 107
#define IDR_CLOSE_NORMAL 108
#define IDR_CLOSE_HOVER 109
#define IDR_CLOSE_PRESSED 110
#define IDR_CLOSE_WIDE 111

/* Resource ids shared by the resource script and the C++ code: plain macros,
   because the resource compiler reads this file too. */
#pragma once

#define ZOV_APP_ICON_RESOURCE 101

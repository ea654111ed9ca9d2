#include "platform/vcl/SysUtils.h"

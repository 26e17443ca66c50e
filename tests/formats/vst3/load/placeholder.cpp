#include "platform/vst3/NVst3Interfaces.h"

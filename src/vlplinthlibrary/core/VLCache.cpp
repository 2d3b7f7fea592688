// VLCache: the pools are templates over the item type; see VLCache.h.
#include "vlplinthlibrary/core/VLCache.h"

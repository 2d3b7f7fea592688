#include "vlplinthlibrary/core/VLContext.h"

#include "vlplinthlibrary/core/VLError.h"

#include "pricing/pricing_engine.h"

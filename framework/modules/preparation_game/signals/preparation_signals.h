#pragma once

// Every start-up pipeline signal.
#include "framework/modules/preparation_game/signals/preparation_completed_signal.h"
#include "framework/modules/preparation_game/signals/preparation_failed_signal.h"
#include "framework/modules/preparation_game/signals/preparation_status_signal.h"

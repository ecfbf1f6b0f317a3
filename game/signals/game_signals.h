#pragma once

// Every game signal, for the installer that declares them and for the trace.
#include "game/signals/car_build_signal.h"
#include "game/signals/car_builded_signal.h"
#include "game/signals/car_fail_signal.h"
#include "game/signals/car_reset_signal.h"
#include "game/signals/circle_complete_signal.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_initialized_signal.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"
#include "game/signals/level_loading_signal.h"
#include "game/signals/player_changed_place_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"

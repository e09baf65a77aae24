#pragma once

// engine/actions uses core, math, scene: an action runs on a node, a node runs actions.

// Every built-in action in one include.
#include "engine/actions/Action.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

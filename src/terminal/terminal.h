// Everything the terminal offers, for callers that want it all.
#pragma once

#include "events/events.h"
#include "terminal/fonts.h"
#include "terminal/graphics.h"
#include "terminal/host_windows.h"
#include "terminal/image.h"
#include "terminal/input.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/update.h"
#include "terminal/window.h"

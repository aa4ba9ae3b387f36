#pragma once
// Everything of the UI toolkit in one include.
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

#pragma once

// Every built-in action, for code that uses several.
#include "engine/core/CallFunc.h"
#include "engine/core/CallFuncN.h"
#include "engine/core/DelayTime.h"
#include "engine/core/FadeIn.h"
#include "engine/core/FadeOut.h"
#include "engine/core/FadeTo.h"
#include "engine/core/MoveBy.h"
#include "engine/core/MoveTo.h"
#include "engine/core/Repeat.h"
#include "engine/core/RepeatForever.h"
#include "engine/core/RotateBy.h"
#include "engine/core/RotateTo.h"
#include "engine/core/ScaleBy.h"
#include "engine/core/ScaleTo.h"
#include "engine/core/Sequence.h"
#include "engine/core/Spawn.h"

#pragma once

// Every built-in action, for code that uses several.
#include "engine/scene/CallFunc.h"
#include "engine/scene/CallFuncN.h"
#include "engine/scene/DelayTime.h"
#include "engine/scene/FadeIn.h"
#include "engine/scene/FadeOut.h"
#include "engine/scene/FadeTo.h"
#include "engine/scene/MoveBy.h"
#include "engine/scene/MoveTo.h"
#include "engine/scene/Repeat.h"
#include "engine/scene/RepeatForever.h"
#include "engine/scene/RotateBy.h"
#include "engine/scene/RotateTo.h"
#include "engine/scene/ScaleBy.h"
#include "engine/scene/ScaleTo.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Spawn.h"

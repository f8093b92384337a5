#pragma once

namespace engine
{

// a + b, held at the int range's ends instead of wrapping. Counters the player keeps for good
// (purchases, uses, a task's progress over many rides) are read back from saved files that may
// hold any int; one more must never turn a huge count into a negative one.
int saturatingAdd(int a, int b);

} // namespace engine

#include "engine/EmulationVI.h"

namespace zandrel {

int EmulationVI::RepeatLastChange(std::uint32_t) { return kDone; }

} // namespace zandrel

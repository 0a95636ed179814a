#include "engine/EmulationVI.h"

namespace zandrel {

int EmulationVI::DoCommand(KeyCode, std::uint32_t, bool) { return kNotHandled; }

} // namespace zandrel

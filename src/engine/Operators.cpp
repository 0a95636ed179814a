#include "engine/EmulationVI.h"

namespace zandrel {

int EmulationVI::DoOperator(KeyCode, KeyCode, std::uint32_t, bool) { return kNotHandled; }

int EmulationVI::FindCharacter(KeyCode, KeyCode, std::uint32_t, bool) { return kDone; }

} // namespace zandrel

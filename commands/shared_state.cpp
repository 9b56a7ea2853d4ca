#include "commands/shared_state.h"

namespace rf {

SharedStateRecord SharedState;

}  // namespace rf

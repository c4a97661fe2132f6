// PxActionInputDigital: registration.
#include "px/input/actions/PxActionInputDigital.h"

#include "runtime/Bind.h"

namespace px {

// Registers the type under PxActionInput, adding no members or constructor.
RT_REGISTER_CLASS(PxActionInputDigital, "px.input.actions.PxActionInputDigital", PxActionInput) {}

}  // namespace px

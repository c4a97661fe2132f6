/*
 * Defines the process-wide hook, null until one is installed.
 */
#include "px/util/PxAdmission.h"

namespace px {

PxAdmission::Hook PxAdmission::hook = nullptr;

}  // namespace px

// Walks and rebuilds expression trees one level at a time: which arguments of each node kind are
// children, and in which order they are visited.
#pragma once

#include <functional>

#include "runtime/ClassInfo.h"
#include "xscript/Expr.h"

namespace xscript {

class Tools final : public rt::Object {
    RT_CLASS(Tools);

public:
    // A new node of the given kind with the position of `pos`; the caller fills its slots.
    static ExprRef mk(ExprDef kind, const Expr& pos);
    // Calls visit once for each direct child, in order; absent children are skipped.
    static void iter(const Expr& e, const std::function<void(const ExprRef&)>& visit);
    // A copy of e whose direct children are change's results, made in visiting order.
    static ExprRef map(const Expr& e, const std::function<ExprRef(const ExprRef&)>& change);
};

}  // namespace xscript

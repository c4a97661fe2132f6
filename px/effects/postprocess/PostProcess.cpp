// The post-process stand-in: an error report on construction, nothing else.
#include "px/effects/postprocess/PostProcess.h"

#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Bind.h"

namespace px {

// Logs an error each time an instance is constructed, ignoring the shader text, and binds the
// interface by name so that scripts written against it still run, with calls that change nothing.
PostProcess::PostProcess(const std::string&) {
    PxG::get_log().error(rt::Value(std::string(UNSUPPORTED)));
}

RT_REGISTER_CLASS(PostProcess, "px.effects.postprocess.PostProcess", rt::Object) {
    b.constructor<std::string>({rt::Value(std::string())});
    b.rawMethod("enable", [](PostProcess&, rt::Args) { return rt::Value(); });
    b.rawMethod("capture", [](PostProcess&, rt::Args) { return rt::Value(); });
    b.rawMethod("rebuild", [](PostProcess&, rt::Args) { return rt::Value(); });
    b.rawMethod("update", [](PostProcess&, rt::Args) { return rt::Value(); });
    b.rawMethod("render", [](PostProcess&, rt::Args) { return rt::Value(); });
    b.rawMethod("setUniform", [](PostProcess&, rt::Args) { return rt::Value(); });
    // Hands back its argument, as an assignment expression would, yet stores nothing: `to` reads
    // as an empty value whatever was written to it.
    b.rawMethod("set_to", [](PostProcess&, rt::Args a) { return a.empty() ? rt::Value() : a[0]; });
    b.rawField(
        "to", [](PostProcess&) { return rt::Value(); }, [](PostProcess&, const rt::Value&) {});
}

}  // namespace px

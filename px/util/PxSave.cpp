#include "px/util/PxSave.h"

#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

namespace {

// Until PxG hands out the engine's log front end, the shared instance is the same object.
void log(const std::string& text, const rt::Ref<LogStyle>& style) {
    LogFrontEnd::instance().advanced(rt::Value(text), style, true);
}

}  // namespace

PxSave::PxSave() : status(PxSaveStatus::EMPTY()) {}

rt::Value PxSave::get_name() const {
    return PxSaveStatus::indexOf(status) == PxSaveStatus::BOUND_INDEX ? status.enumValue()->args[0] : rt::Value();
}

rt::Value PxSave::get_path() const {
    return PxSaveStatus::indexOf(status) == PxSaveStatus::BOUND_INDEX ? status.enumValue()->args[1] : rt::Value();
}

bool PxSave::get_isBound() const {
    return PxSaveStatus::indexOf(status) == PxSaveStatus::BOUND_INDEX;
}

std::string PxSave::validate(const std::string& text) {
    return PxSharedObject::sanitizeName(text);
}

std::string PxSave::validateAndWarn(const std::string& text) {
    std::string clean = validate(text);
    if (clean != text)
        log("Invalid characters in save name \"" + text + "\" were replaced: \"" + clean + "\"", LogStyle::WARNING);
    return clean;
}

bool PxSave::hasInvalidChars(const std::string& text) {
    return validate(text) != text;
}

bool PxSave::bind(const std::string& name, const rt::Value& path) {
    return bindTo(name, path, false);
}

bool PxSave::bindForScript(const std::string& name, const rt::Value& path) {
    _forScripts = true;
    return bindTo(name, path, true);
}

bool PxSave::bindTo(const std::string& rawName, const rt::Value& rawPath, bool forScripts) {
    destroy();
    _bindError.clear();
    std::string name = validate(rawName);
    rt::Value path;
    if (!rawPath.isNull()) {
        // ".." is looked for before "/" is folded into the one folder name.
        std::string text = rawPath.toString();
        for (auto& segment : rt::split(rt::replaceAll(text, "\\", "/"), "/")) {
            if (segment == "..") {
                log("Error:../ not allowed in localPath name:\"" + name + "\", path:\"" +
                        PxSharedObject::sanitize(text) + "\".",
                    LogStyle::ERROR);
                return false;
            }
        }
        path = rt::Value(PxSharedObject::sanitize(text));
    }
    try {
        _sharedObject = forScripts ? PxSharedObject::getScriptLocal(name, path) : PxSharedObject::getLocal(name, path);
        status = PxSaveStatus::BOUND(name, path);
    } catch (const rt::PlatformError& e) {
        _bindError = e.what();
        log(std::string("Error:") + e.what() + " name:\"" + name + "\", path:\"" +
                (path.isNull() ? std::string("null") : path.asString()) + "\".",
            LogStyle::ERROR);
        destroy();
        return false;
    }
    data = _sharedObject->data;
    return true;
}

bool PxSave::checkStatus() {
    switch (PxSaveStatus::indexOf(status)) {
        case PxSaveStatus::BOUND_INDEX:
            return true;
        case PxSaveStatus::ERROR_INDEX:
            log(status.enumValue()->args[0].toString(), LogStyle::ERROR);
            return false;
        default:
            log("You must call PxSave.bind() before you can read or write data.", LogStyle::WARNING);
            return false;
    }
}

bool PxSave::flush(int32_t minFileSize) {
    if (!checkStatus()) return false;
    try {
        if (_sharedObject->flush(minFileSize) != 0) {
            log("Save " + get_name().toString() + " was not written: " + _sharedObject->_flushError, LogStyle::ERROR);
            status = PxSaveStatus::ERROR("PxSave is requesting extra storage space.");
        }
    } catch (const rt::PlatformError&) {
        status = PxSaveStatus::ERROR("There was an problem flushing the save data.");
    }
    checkStatus();
    return get_isBound();
}

bool PxSave::close(int32_t minFileSize) {
    bool result = flush(minFileSize);
    destroy();
    return result;
}

bool PxSave::erase() {
    if (!checkStatus()) return false;
    _sharedObject->clear();
    data = _sharedObject->data;
    return true;
}

void PxSave::destroy() {
    _sharedObject = nullptr;
    status = PxSaveStatus::EMPTY();
    data = rt::Value();
}

bool PxSave::mergeData(const rt::Value& sourceData, bool overwrite, int32_t minFileSize) {
    const rt::Record* source = sourceData.record();
    if (!source || source->size() == 0) return true;
    // A copy of the entries: the source may be `data` itself.
    auto entries = source->fields();
    if (auto* target = data.record()) {
        for (auto& [field, value] : entries) {
            if (!overwrite && target->has(field)) continue;
            target->set(field, value);
        }
    }
    return flush(minFileSize);
}

bool PxSave::mergeDataFrom(const std::string& name, const rt::Value& path, bool overwrite, bool eraseSave,
                           int32_t minFileSize) {
    if (!checkStatus()) return false;
    auto other = rt::make<PxSave>();
    if (!(_forScripts ? other->bindForScript(name, path) : other->bind(name, path))) {
        other->destroy();
        return false;
    }
    // The same file under another name: merging it into itself and erasing it would lose it.
    if (other->_sharedObject == _sharedObject) {
        other->destroy();
        return true;
    }
    bool result = mergeData(other->data, overwrite, minFileSize);
    // The source goes only once its data is safely written here.
    if (eraseSave && result) other->erase();
    other->destroy();
    return result;
}

bool PxSave::isEmpty() const {
    const rt::Record* r = data.record();
    return !r || r->size() == 0;
}

// What scripts reach by name: a slot they make is theirs; the data and the writing of any other
// (the game's own) are refused with an error. Reading the status, name and path is harmless.
namespace {

PxSave& scriptSlot(PxSave& save, const char* what) {
    if (!save._forScripts)
        throw rt::Exception(rt::Value(std::string("The game's own save is not open to scripts: ") + what));
    return save;
}

rt::Ref<rt::Object> newScriptSlot() {
    auto save = rt::make<PxSave>();
    save->_forScripts = true;
    return save;
}

std::string textArg(rt::Args a, size_t i) {
    return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string("null");
}

int32_t intArg(rt::Args a, size_t i) {
    return i < a.size() && a[i].isNumber() ? rt::toInt(a[i].asFloat()) : 0;
}

bool boolArg(rt::Args a, size_t i, bool fallback) {
    return i < a.size() && a[i].isBool() ? a[i].asBool() : fallback;
}

}  // namespace

RT_REGISTER_CLASS(PxSave, "px.util.PxSave", rt::Object) {
    b.rawConstructor([](rt::Args) { return newScriptSlot(); });
    b.emptyConstructor(newScriptSlot);
    b.rawField(
        "data", [](PxSave& s) { return scriptSlot(s, "data").data; },
        [](PxSave& s, const rt::Value& v) { scriptSlot(s, "data").data = v; });
    b.rawField(
        "status", [](PxSave& s) { return s.status; },
        [](PxSave& s, const rt::Value& v) { scriptSlot(s, "status").status = v; });
    b.rawField(
        "_sharedObject", [](PxSave& s) { return rt::Value(scriptSlot(s, "_sharedObject")._sharedObject); },
        [](PxSave& s, const rt::Value& v) {
            auto* so = v.as<PxSharedObject>();
            if (!v.isNull() && !(so && so->_forScripts))
                throw rt::Exception(rt::Value("The game's own save is not open to scripts: _sharedObject"));
            scriptSlot(s, "_sharedObject")._sharedObject = rt::Ref<PxSharedObject>(so);
        });
    b.property("name", &PxSave::get_name);
    b.property("path", &PxSave::get_path);
    b.property("isBound", &PxSave::get_isBound);
    b.rawMethod("bind", [](PxSave& s, rt::Args a) {
        return rt::Value(scriptSlot(s, "bind").bindForScript(textArg(a, 0), a.size() > 1 ? a[1] : rt::Value()));
    });
    b.rawMethod("flush", [](PxSave& s, rt::Args a) { return rt::Value(scriptSlot(s, "flush").flush(intArg(a, 0))); });
    b.rawMethod("close", [](PxSave& s, rt::Args a) { return rt::Value(scriptSlot(s, "close").close(intArg(a, 0))); });
    b.rawMethod("erase", [](PxSave& s, rt::Args) { return rt::Value(scriptSlot(s, "erase").erase()); });
    b.rawMethod("destroy", [](PxSave& s, rt::Args) {
        scriptSlot(s, "destroy").destroy();
        return rt::Value();
    });
    b.rawMethod("mergeData", [](PxSave& s, rt::Args a) {
        return rt::Value(scriptSlot(s, "mergeData")
                             .mergeData(a.size() > 0 ? a[0] : rt::Value(), boolArg(a, 1, false), intArg(a, 2)));
    });
    b.rawMethod("mergeDataFrom", [](PxSave& s, rt::Args a) {
        return rt::Value(scriptSlot(s, "mergeDataFrom")
                             .mergeDataFrom(textArg(a, 0), a.size() > 1 ? a[1] : rt::Value(), boolArg(a, 2, false),
                                            boolArg(a, 3, true), intArg(a, 4)));
    });
    b.method("isEmpty", &PxSave::isEmpty);
    b.staticMethod("validate", &PxSave::validate);
    b.staticMethod("validateAndWarn", &PxSave::validateAndWarn);
    b.staticMethod("hasInvalidChars", &PxSave::hasInvalidChars);
}

}  // namespace px

// Sections: names and paths, opening, writing, the cache and the exit hook, registration.
#include "px/util/PxSharedObject.h"

#include "platform/app/Application.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/OrderedMap.h"
#include "runtime/Serializer.h"
#include "runtime/Text.h"

namespace px {

std::string PxSharedObject::storageFolderOverride;

namespace {

rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq>& cache();

bool isUnsafe(unsigned char c) {
    switch (c) {
        case ' ':
        case '~':
        case '%':
        case '&':
        case '\\':
        case ';':
        case ':':
        case '\'':
        case ',':
        case '<':
        case '>':
        case '?':
        case '#':
        case '"':
        case '/':
            return true;
        default:
            return c < 0x20 || c == 0x7F;
    }
}

// Save files may name these platform classes under older package names.
std::string modernClassName(std::string_view name) {
    for (std::string_view old : {"neash.", "native.", "flash.", "openfl._v2.", "openfl._legacy."})
        if (rt::startsWith(name, old)) return rt::replaceAll(name, old, "openfl.");
    return std::string(name);
}

class SaveResolver final : public rt::AllowListResolver {
public:
    const rt::ClassInfo* resolveClass(std::string_view name) const override {
        return AllowListResolver::resolveClass(modernClassName(name));
    }
};

void warn(const std::string& text) {
    LogFrontEnd::instance().advanced(rt::Value(text), LogStyle::WARNING, true);
}

void checkFolder(const std::string& localPath) {
    if (localPath == ".." || localPath == ".") throw rt::PlatformError("../ not allowed in localPath");
}

// The name after the "//" folding, with "#" in front of every folder part ("a/b/c" -> "#a/#b/c").
std::string fileName(std::string name) {
    name = rt::replaceAll(name, "//", "/");
    name = rt::replaceAll(name, "//", "/");
    if (rt::startsWith(name, "/")) name.erase(0, 1);
    if (rt::endsWith(name, "/")) name.pop_back();
    auto parts = rt::split(name, "/");
    for (size_t i = 0; i + 1 < parts.size(); ++i) parts[i] = "#" + parts[i];
    return rt::join(parts, "/");
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// ---- names and paths

std::string PxSharedObject::sanitize(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (unsigned char c : text) {
        if (isUnsafe(c)) {
            if (!inRun) out += '-';
            inRun = true;
        } else {
            out += char(c);
            inRun = false;
        }
    }
    return out;
}

std::string PxSharedObject::storageFolder() {
    std::string folder = storageFolderOverride;
    if (folder.empty()) {
        if (auto* app = app::Application::current()) folder = app->storageFolder();
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string PxSharedObject::getDefaultLocalPath() {
    std::string company;
    if (auto* app = app::Application::current()) company = app->meta.get("company");
    return company.empty() ? std::string(DEFAULT_FOLDER) : sanitize(company);
}

std::string PxSharedObject::getPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath.empty() ? getDefaultLocalPath() : localPath);
    checkFolder(folder);
    std::string root = storageFolder();
    if (root.empty()) throw rt::PlatformError("No per-user storage folder");
    return rt::Files::normalise(root + folder + "/" + fileName(sanitize(name)) + ".sol");
}

std::string PxSharedObject::getLegacyPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath);
    checkFolder(folder);
    std::string root = storageFolder();
    if (root.empty()) throw rt::PlatformError("No per-user storage folder");
    return rt::Files::normalise(root + "/" + folder + "/" + fileName(sanitize(name)) + ".sol");
}

bool PxSharedObject::newExists(const std::string& name, const std::string& localPath) {
    return rt::Files::isFile(getPath(localPath, name));
}

bool PxSharedObject::legacyExists(const std::string& name, const std::string& localPath) {
    return rt::Files::isFile(getLegacyPath(localPath, name));
}

bool PxSharedObject::exists(const std::string& name, const std::string& localPath) {
    return newExists(name, localPath) || legacyExists(name, localPath);
}

rt::Value PxSharedObject::getData(const std::string& name, const std::string& localPath) {
    for (auto& path : {getPath(localPath, name), getLegacyPath(localPath, name)})
        if (rt::Files::isFile(path)) return rt::Value(rt::Files::readText(path));
    return rt::Value();
}

// ---- opening

namespace {
const std::shared_ptr<SaveResolver>& saveResolver() {
    static const auto r = std::make_shared<SaveResolver>();
    return r;
}
}  // namespace

rt::AllowListResolver& PxSharedObject::resolver() {
    return *saveResolver();
}

rt::Ref<PxSharedObject> PxSharedObject::getLocal(const std::string& rawName, const rt::Value& rawLocalPath) {
    if (rawName.empty()) throw rt::PlatformError("Error: Invalid name:\"" + rawName + "\".");
    std::string localPath = rawLocalPath.isNull() ? std::string() : rawLocalPath.toString();
    for (auto& segment : rt::split(rt::replaceAll(localPath, "\\", "/"), "/"))
        if (segment == "..") throw rt::PlatformError("../ not allowed in localPath");
    localPath = sanitize(localPath);
    std::string name = sanitize(rawName);
    std::string path = getPath(localPath, name);

    init();
    auto& all = cache();
    if (auto* found = all.find(path)) return *found;

    std::string readFrom;
    std::string text;
    try {
        for (auto& p : {path, getLegacyPath(localPath, name)}) {
            if (rt::Files::isFile(p)) {
                text = rt::Files::readText(p);
                readFrom = p;
                break;
            }
        }
    } catch (const std::exception&) {
        text.clear();  // an unreadable file counts as no file
    }

    auto so = rt::make<PxSharedObject>();
    so->__localPath = localPath.empty() ? getDefaultLocalPath() : localPath;
    so->__name = name;
    so->_localPathArgument = localPath;
    so->data = rt::Value(rt::make<rt::Record>());
    std::string damage;
    if (!text.empty()) {
        try {
            rt::Unserializer reader(text);
            reader.setResolver(saveResolver());
            rt::Value v = reader.unserialize();
            if (!v.isRecord()) throw rt::Exception(rt::Value("Not a data object"));
            so->data = v;
            so->_storedHasFields = v.record()->size() > 0;
        } catch (const std::exception& e) {
            damage = e.what();
        }
    }
    all.set(path, so);

    if (!damage.empty()) {
        // The damaged text is kept beside the file: the next flush replaces the file itself.
        std::string copy = readFrom + ".damaged";
        try {
            rt::Files::writeText(copy, text);
        } catch (const std::exception&) {
            copy.clear();
        }
        warn("Save file " + readFrom + " could not be read (" + damage + "); starting with empty data" +
             (copy.empty() ? std::string() : ", damaged file kept as " + copy));
    }
    return so;
}

// ---- writing

int32_t PxSharedObject::flush(int32_t /*minDiskSpace*/) {
    try {
        rt::Record* record = data.record();
        bool hasFields = record && record->size() > 0;
        if (!hasFields && !_storedHasFields) return 0;
        std::string text = rt::Serializer::run(hasFields ? data : rt::Value(rt::make<rt::Record>()));
        // Text the next run could not read would replace a good file and be reported as saved.
        rt::Unserializer check(text);
        check.setResolver(saveResolver());
        check.unserialize();
        std::string path = getPath(__localPath, __name);
        rt::Files::createDirectory(folderOf(path));
        rt::Files::writeText(path, text);
        _storedHasFields = hasFields;
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

void PxSharedObject::clear() {
    data = rt::Value(rt::make<rt::Record>());
    _storedHasFields = false;
    // A copy left at the legacy location would be read again on the next run.
    auto remove = [](auto&& path) {
        try {
            std::string p = path();
            if (rt::Files::isFile(p)) rt::Files::deleteFile(p);
        } catch (const std::exception&) {
        }
    };
    remove([&] { return getPath(__localPath, __name); });
    remove([&] { return getLegacyPath(_localPathArgument, __name); });
}

// ---- the cache and the exit hook

namespace {

rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq>& cache() {
    static rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq> all;
    return all;
}

app::Application* hookedApplication = nullptr;

}  // namespace

void PxSharedObject::init() {
    auto* app = app::Application::current();
    if (app && app != hookedApplication) {
        hookedApplication = app;
        app->onExit([](int32_t) { PxSharedObject::onExit(); });
    }
}

void PxSharedObject::onExit() {
    for (auto& so : opened()) so->flush();
}

std::vector<rt::Ref<PxSharedObject>> PxSharedObject::opened() {
    std::vector<rt::Ref<PxSharedObject>> out;
    for (auto& [path, so] : cache().entries()) out.push_back(so);
    return out;
}

void PxSharedObject::forgetAll() {
    cache().clear();
}

// ---- registration

RT_REGISTER_CLASS(PxSharedObject, "px.util.PxSharedObject", rt::Object) {
    b.field("data", &PxSharedObject::data);
    b.readOnly("__localPath", &PxSharedObject::__localPath);
    b.readOnly("__name", &PxSharedObject::__name);
    b.method("flush", &PxSharedObject::flush, {0});
    b.method("clear", &PxSharedObject::clear);
    b.staticMethod("getLocal", &PxSharedObject::getLocal, {rt::Value()});
    b.staticMethod("getPath", &PxSharedObject::getPath);
    b.staticMethod("getDefaultLocalPath", &PxSharedObject::getDefaultLocalPath);
    b.staticMethod("getData", &PxSharedObject::getData);
    b.staticMethod("getLegacyPath", &PxSharedObject::getLegacyPath);
    b.staticMethod("newExists", &PxSharedObject::newExists);
    b.staticMethod("legacyExists", &PxSharedObject::legacyExists);
    b.staticMethod("exists", &PxSharedObject::exists);
    b.staticMethod("init", &PxSharedObject::init);
    b.staticMethod("onExit", &PxSharedObject::onExit);
}

}  // namespace px

// A named save slot: bind it to a name (and optionally a folder), read and write the fields of
// its `data` record freely, and flush to write the file. The data belongs to the cached
// PxSharedObject behind the slot, so slots bound to the same file share it.
//
// A slot a script makes (by name, or through the Lua save callbacks) is a script's: it binds only
// among the scripts' files (PxSharedObject::getScriptLocal). Scripts reach the data and the
// writing of no other slot: the game's own slots refuse them with an error.
#pragma once

#include <cstdint>
#include <string>

#include "px/util/PxSaveStatus.h"
#include "px/util/PxSharedObject.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class PxSave : public rt::Object {
    RT_CLASS(PxSave)
public:
    PxSave();

    // The data record while bound (the shared object's own), else null.
    rt::Value data;
    // A PxSaveStatus value; EMPTY when constructed.
    rt::Value status;
    rt::Ref<PxSharedObject> _sharedObject;
    // Made by a script: binds among the scripts' files only.
    bool _forScripts = false;
    // Why the last bind failed ("" after one that did not).
    std::string _bindError;

    // The two arguments of BOUND; null in any other status.
    rt::Value get_name() const;
    rt::Value get_path() const;
    bool get_isBound() const;

    // Opens the slot; the name is made safe with `validate` first, the folder as one name. A null
    // path means the default folder. Logs and returns false when the slot cannot be opened.
    bool bind(const std::string& name, const rt::Value& path = {});
    // The same among the scripts' files; the slot becomes a script's.
    bool bindForScript(const std::string& name, const rt::Value& path = {});
    // Writes the data; true when the slot is still bound afterwards.
    bool flush(int32_t minFileSize = 0);
    bool close(int32_t minFileSize = 0);
    // Empties the data and deletes the file.
    bool erase();
    // Unbinds; the shared object stays cached and the file is untouched.
    void destroy();
    // Copies the source's fields into `data` (existing ones only with `overwrite`), then flushes.
    bool mergeData(const rt::Value& sourceData, bool overwrite = false, int32_t minFileSize = 0);
    // Merges another slot's data; with `eraseSave` that slot is erased once the merge is written.
    bool mergeDataFrom(const std::string& name, const rt::Value& path = {}, bool overwrite = false,
                       bool eraseSave = true, int32_t minFileSize = 0);
    bool isEmpty() const;

    // Each run of characters not allowed in save names (space ~ % & \ ; : ' , < > ? # " and
    // control characters) becomes one "-"; "/" stays and makes sub-folders of a name (a folder
    // given to bind has it folded into "-" too).
    static std::string validate(const std::string& text);
    // The same, with a warning when something was replaced.
    static std::string validateAndWarn(const std::string& text);
    static bool hasInvalidChars(const std::string& text);

private:
    // Logs an unbound or failed status; true when bound.
    bool checkStatus();
    bool bindTo(const std::string& name, const rt::Value& path, bool forScripts);
};

}  // namespace px

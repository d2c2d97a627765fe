// Volume names on the host's file system: each known assign and where its folder lies.
#include "frontend/host/assign.h"

#include <cstdlib>

namespace {

struct assign {
    const char* name;      // without the colon
    const char* variable;  // the environment variable naming its folder
};

const assign assigns[] = {
    {"Velmora", "VELMORA"},
};

std::string assign_folder(const assign& a)
{
    const char* folder = std::getenv(a.variable);
    if (folder && *folder) return folder;
    return a.name;
}

}  // namespace

std::string host_assign_path(const std::string& name)
{
    for (const assign& a : assigns) {
        std::string prefix = std::string(a.name) + ":";
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string folder = assign_folder(a);
        std::string rest = name.substr(prefix.size());
        if (folder.back() != '/') folder += '/';
        return folder + rest;
    }
    return name;
}

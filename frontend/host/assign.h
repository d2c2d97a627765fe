// Volume names on the host's file system: a name that starts with an assign ("Velmora:...")
// lies in the folder that the assign stands for; every other name is a host path already.
#ifndef TRALVIN_HOST_ASSIGN_H
#define TRALVIN_HOST_ASSIGN_H

#include <string>

// The host path of name. The assign Velmora: (the companion launcher's folder) is the folder
// named by the environment variable VELMORA, or a folder Velmora in the current directory
// when that is unset or empty.
std::string host_assign_path(const std::string& name);

#endif

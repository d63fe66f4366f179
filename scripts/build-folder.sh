# Sourced by the scripts that configure a build folder. A tree that was moved
# or copied keeps its build folders, whose CMake cache names the source and
# build folders it was made in; CMake refuses such a cache, and so every
# script stopped at its first configure. forget_foreign_cache FOLDER removes
# the cache (CMakeCache.txt and CMakeFiles) of a build folder configured for
# another place, so that the configure that follows starts afresh.

# The folder as the file system knows it (symbolic links resolved); empty
# when it is not given or does not exist.
physical_folder() {
    [ -n "$1" ] || return 0
    (cd "$1" 2>/dev/null && pwd -P) || true
}

# The value of an entry of a CMake cache, of whatever type: a build setting
# (ZOV_SIP_PORT:STRING) or CMake's own (CMAKE_HOME_DIRECTORY:INTERNAL).
cache_entry() {  # cache file, entry name
    sed -n "/^$2:[A-Z]*=/{s///p;q}" "$1"
}

forget_foreign_cache() {  # build folder, absolute or from the current folder
    local folder=$1 cache=$1/CMakeCache.txt
    [ -f "$cache" ] || return 0
    local source_root here made_for made_in
    source_root=$(physical_folder "$(dirname "${BASH_SOURCE[0]}")/..")
    here=$(physical_folder "$folder")
    made_for=$(physical_folder "$(cache_entry "$cache" CMAKE_HOME_DIRECTORY)")
    made_in=$(physical_folder "$(cache_entry "$cache" CMAKE_CACHEFILE_DIR)")
    [ "$made_for" = "$source_root" ] && [ "$made_in" = "$here" ] && return 0
    echo "$(basename "$0"): $folder was configured in another place; configuring it afresh" >&2
    rm -rf "$cache" "$folder/CMakeFiles"
}

# Configures the default build folder (build) and builds the given targets,
# or everything without one, on ZOV_JOBS cores (2).
build_default() {
    forget_foreign_cache build
    cmake --preset default >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build build -j "${ZOV_JOBS:-2}" --target "$@"
    else
        cmake --build build -j "${ZOV_JOBS:-2}"
    fi
}

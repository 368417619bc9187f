# Shared by the scripts: installs the Debian packages the build needs (and any
# named as arguments) when any of them is missing.

ZORVELLO_PACKAGES="cmake ninja-build g++ zlib1g-dev libsquish-dev libgtest-dev libbenchmark-dev liblzma-dev ccache python3"

zorvello_install_packages() {
    local missing=""
    for package in $ZORVELLO_PACKAGES "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then
            sudo="sudo"
        fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
    fi
}

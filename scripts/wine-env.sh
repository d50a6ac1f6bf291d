# Sourced by the test, run and bench scripts: a private Wine world for one run.
#   wine_env_start <prefix-dir>   private WINEPREFIX (fresh from a cached template), Xvfb when no
#                                 DISPLAY is set, a persistent wineserver, the keep-alive window.
#   wine_env_stop                 ends every process it started; registered as an EXIT trap.
# The ANSI code page is pinned to 1252 through LC_ALL=C.UTF-8 (Wine follows LC_CTYPE).

export WINEARCH=win64 WINEDEBUG=-all
# No Mono/Gecko prompts; a crash exits non-zero; shortcuts made in the prefix (the installer's) write
# no menu entries into the host's home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
export LC_ALL=C.UTF-8

_wine_env_xvfb=""
_wine_env_keepalive=""

wine_env_stop() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
    [ -n "$_wine_env_keepalive" ] && kill "$_wine_env_keepalive" >/dev/null 2>&1 || true
    [ -n "$_wine_env_xvfb" ] && kill "$_wine_env_xvfb" >/dev/null 2>&1 || true
    _wine_env_xvfb="" _wine_env_keepalive=""
}

_wine_env_free_display() {
    local n
    for n in $(seq 90 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
    done
    echo 99
}

wine_env_start() {
    local prefix=$1 keepalive=${2:-}
    local cache=${PURGEWELL_CACHE:-${HOME:-/root}/.cache/purgewell}
    trap wine_env_stop EXIT
    trap 'exit 130' INT TERM

    if [ -z "${DISPLAY:-}" ] || [ "${PURGEWELL_PRIVATE_DISPLAY:-}" = 1 ]; then
        local n; n=$(_wine_env_free_display)
        export DISPLAY=:$n
        Xvfb "$DISPLAY" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
        _wine_env_xvfb=$!
        local i
        for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    fi

    # A new prefix costs about 9 s; build one template per machine and copy it for each run.
    local template=$cache/wineprefix-template
    if [ ! -f "$template/system.reg" ]; then
        rm -rf "$template.tmp" && mkdir -p "$template.tmp"
        WINEPREFIX=$template.tmp wineboot -i >/dev/null 2>&1
        WINEPREFIX=$template.tmp wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        WINEPREFIX=$template.tmp wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        WINEPREFIX=$template.tmp wineserver -w
        rm -rf "$template" && mv "$template.tmp" "$template"
    fi
    rm -rf "$prefix" && mkdir -p "$(dirname "$prefix")"
    cp -a "$template" "$prefix"
    export WINEPREFIX=$prefix
    wineserver -p >/dev/null 2>&1 || true

    if [ -n "$keepalive" ] && [ -f "$keepalive" ]; then
        wine "$keepalive" </dev/null >/dev/null 2>&1 &
        _wine_env_keepalive=$!
        timeout 30 xdotool search --sync --name '^wine-keepalive$' >/dev/null 2>&1 || true
    fi
}

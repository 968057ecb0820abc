#!/usr/bin/env bash
# Installs the Debian packages of the named lists (default: packages.txt, what building and
# playing need) that are missing; quiet when all are there. `setup.sh packages.txt
# packages-dev.txt` adds what the tests and tools need.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=(packages.txt)
missing=()
for list in "${lists[@]}"; do
  case "$list" in packages.txt|packages-dev.txt) ;; *) echo "setup.sh: no package list $list" >&2; exit 2 ;; esac
  while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done <"$here/$list"
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

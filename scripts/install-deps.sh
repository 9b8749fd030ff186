#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with, and the one locale the
# tests need. The lists live in scripts/packages/*.txt, one package a line, "#" for comments.
# Works as root or through sudo; waits for another package manager run to finish instead of failing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Seconds to wait for the package manager's lock held by another run.
lock_wait=${KX_APT_LOCK_WAIT:-900}

# apt waits for the dpkg lock itself; the lists lock of "update" is retried here.
apt_get() {
  local deadline=$((SECONDS + lock_wait))
  until $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "install-deps: apt-get $* kept failing" >&2
      return 1
    fi
    echo "install-deps: apt-get busy or failed, trying again" >&2
    sleep 10
  done
}

mapfile -t pkgs < <(cat "$here"/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#pkgs[@]} packages present"
else
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The decimal-comma locale of the number-format tests, generated alone (locales is in base.txt).
wanted="de_DE.UTF-8"
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if grep -q "^# *$wanted UTF-8" /etc/locale.gen 2>/dev/null; then
    $sudo sed -i "s/^# *\($wanted UTF-8\)/\1/" /etc/locale.gen
  elif ! grep -q "^$wanted UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$wanted UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi

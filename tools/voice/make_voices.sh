#!/usr/bin/env bash
# make_voices.sh LINES OUTDIR [ESPEAK]: speaks every line of LINES ("id<TAB>text", UTF-8, '#'
# starts a comment) into OUTDIR/<id>.wav with espeak-ng's Russian voice.
set -euo pipefail
lines=$1
out=$2
espeak=${3:-espeak-ng}
mkdir -p "$out"
while IFS=$'\t' read -r id text || [ -n "$id" ]; do
  [[ -z "$id" || "$id" == \#* ]] && continue
  # Ids become file names: letters, an underscore and a number, nothing else.
  if [[ ! "$id" =~ ^[a-z]+_[0-9]+$ ]] || [[ -z "$text" ]]; then
    echo "make_voices: bad line for id '$id'" >&2
    exit 1
  fi
  # The text goes in on standard input, so no line can be taken for an option.
  printf '%s' "$text" | "$espeak" -v ru -s 145 -p 35 -a 90 --stdin -w "$out/$id.wav"
done <"$lines"

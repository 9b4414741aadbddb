#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails when a file of src/ includes a header of a folder above its own, or
# when modules (a header and its source file) include each other in a circle.
#
# The folders of src/ from the bottom up: a file may include the headers of its
# own folder and of the folders before it in this list. The Layout section of
# README.md lists the folders in the same order, which is checked too.
#
#   tests/layers_check.sh [SOURCE_ROOT]
set -u

layers=(machine files field toolkit map screen editing shell host)

root=${1:-$(dirname "$0")/..}
status=0
fail() {
  echo "$*" >&2
  status=1
}

declare -A rank_of
for i in "${!layers[@]}"; do rank_of[${layers[$i]}]=$i; done

for dir in "$root"/src/*/; do
  dir=${dir%/}
  folder=${dir##*/}
  [[ -n ${rank_of[$folder]:-} ]] || fail "src/$folder/ is in no layer: add it to $0 and to README.md"
done

edges=""  # "including included" a line, by module (FOLDER/NAME, no extension)
for file in "$root"/src/*/*.h "$root"/src/*/*.cpp; do
  name=${file##*/}
  folder=${file%/*}
  folder=${folder##*/}
  rank=${rank_of[$folder]:-}
  [[ -n $rank ]] || continue
  while IFS= read -r match; do
    line=${match%%:*}
    [[ ${match#*:} =~ include[[:space:]]*\"([^\"]*)\" ]] && header=${BASH_REMATCH[1]}
    where="src/$folder/$name:$line"
    module="$folder/${name%.*}"
    [[ ${header%.h} == "$module" ]] || edges+="$module ${header%.h}"$'\n'
    target=${header%%/*}
    if [[ $target == "$header" ]]; then
      fail "$where: \"$header\" names no folder"
      continue
    fi
    target_rank=${rank_of[$target]:-}
    if [[ -z $target_rank ]]; then
      fail "$where: \"$header\" is in no layer"
    elif [[ $target_rank -gt $rank ]]; then
      fail "$where: $folder/ includes \"$header\", from $target/ above it"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done

# tsort names the modules of each circle it finds, one a line.
if ! circle=$(printf '%s' "$edges" | tsort 2>&1 >/dev/null); then
  fail "modules include each other in a circle:"$'\n'"$(sed -n 's/^tsort: //p' <<<"$circle" |
    grep -v 'input contains a loop' | awk '!seen[$0]++' | sed 's|^|  src/|')"
fi

# The README's Layout section: one line "- `src/FOLDER/` — ..." per folder, bottom up.
readme_order=$(awk '/^## /{layout = ($0 == "## Layout")} layout' "$root/README.md" |
                 sed -n 's|^- `src/\([a-z_]*\)/`.*|\1|p' | tr '\n' ' ')
if [[ $readme_order != "${layers[*]} " ]]; then
  fail "README.md's Layout lists src/ as: ${readme_order:-nothing}; the layers, bottom up, are: ${layers[*]}"
fi

exit $status

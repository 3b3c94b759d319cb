#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Example of a batch change over many projects: one special-state text in every
# project under a folder, through orvedit-cli set (the editor's rules hold; a project
# whose change is refused is left as it was and named at the end).
#
#   tools/batch_set_example.sh FOLDER [ORVEDIT_CLI]
#
# With the projects under git and the textconv driver of the manual ("Projects as
# text"), `git diff` afterwards shows one changed line per project.
set -uo pipefail
folder=${1:?usage: $0 FOLDER [ORVEDIT_CLI]}
cli=${2:-orvedit-cli}
failed=()
while IFS= read -r -d '' project; do
    if "$cli" set "$project" 'specialStates[2].text="AUSSER BETRIEB"'; then
        echo "changed: $project"
    else
        failed+=("$project")
    fi
done < <(find "$folder" -name '*.orv' -type f -print0)
if ((${#failed[@]})); then
    printf 'not changed: %s\n' "${failed[@]}" >&2
    exit 1
fi

// SPDX-License-Identifier: MIT
// What the files' layer holds, as one value: the arrangement link's request
// and reader. A new process's is FilesState{}. The link reaches its part
// through TheArrangementLink (arrangement_link.h), defined with the state, so
// that it does not include this header.
#pragma once

#include "files/arrangement_link.h"

namespace platform {

struct FilesState {
  ArrangementLinkState arrangement_link;
};

FilesState& TheFilesState();

}  // namespace platform

// SPDX-License-Identifier: MIT
#include "files/state.h"

namespace platform {

// Made on first use, so that nothing can reach it before it exists.
FilesState& TheFilesState() {
  static FilesState state;
  return state;
}

ArrangementLinkState& TheArrangementLink() {
  return TheFilesState().arrangement_link;
}

}  // namespace platform

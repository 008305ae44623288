// SPDX-License-Identifier: Apache-2.0
// The caption of the player's window and of every box the viewer shows.
#pragma once

inline constexpr char programCaption[] = "Windows Tovelix";

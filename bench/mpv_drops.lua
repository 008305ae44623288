-- SPDX-License-Identifier: Apache-2.0
-- mpv's own count of the frames it dropped, printed when it ends.
local dropped, delayed = 0, 0
mp.observe_property("frame-drop-count", "number", function(_, value) dropped = value or dropped end)
mp.observe_property("vo-delayed-frame-count", "number",
  function(_, value) delayed = value or delayed end)
mp.register_event("shutdown", function()
  io.stderr:write(string.format("mpv: dropped %d frames, %d shown late\n", dropped, delayed))
end)

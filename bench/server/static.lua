-- A static file from the same server at saturation: the floor of the HTTP
-- layer beside the chat poll.
local threads = {}
errors = 0

function setup(thread)
  table.insert(threads, thread)
end

request = function()
  return wrk.format("GET", "/html/brenthal/Bench/intro.scp")
end

function response(status, headers, body)
  if status ~= 200 then errors = errors + 1 end
end

function done(summary, latency, requests)
  local errs = 0
  for _, thread in ipairs(threads) do errs = errs + thread:get("errors") end
  io.write(string.format("static file: %.0f requests/s, p99 %.2f ms, %d errors\n",
                         summary.requests / (summary.duration / 1e6), latency:percentile(99) / 1000, errs))
end

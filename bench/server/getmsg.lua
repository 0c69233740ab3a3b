-- The chat poll at saturation: one player of a group with a few messages asks
-- for what is new, as fast as the connections allow. Run by load.sh after the
-- group has some messages.
id, errors = 0, 0
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

request = function()
  return wrk.format("GET", "/corvant/xolmu/MPgetmsg.php?Pfx=Bench&Grupo=g1&Posic=praca&Nick=p1&NuMsg=5")
end

function response(status, headers, body)
  if status ~= 200 or string.sub(body, 1, 5) == "Erro:" then errors = errors + 1 end
end

function done(summary, latency, requests)
  local errs = 0
  for _, thread in ipairs(threads) do errs = errs + thread:get("errors") end
  io.write(string.format("MPgetmsg.php: %.0f requests/s, p99 %.2f ms, %d errors\n",
                         summary.requests / (summary.duration / 1e6), latency:percentile(99) / 1000, errs))
end

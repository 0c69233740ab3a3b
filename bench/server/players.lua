-- 1,000 players in 50 groups: every player polls the chat of its group about
-- once a second, sends its position every 5 s and posts a chat line every
-- 30 s. Run by bench/server/load.sh with wrk -c 200.
--
-- The server closes each connection after its reply, so every request of a
-- player is a fresh connection either way: what matters is the rate at which
-- requests arrive, and each wrk connection speaks for five players. wrk gives
-- a script no connection identity, so each thread walks its own players in
-- turn: a thread's k-th request belongs to player k mod P, and that player's
-- t-th request is a post when t mod 37 is 16, a position when it is 1, 7, 13,
-- 19, 25 or 31, and a poll otherwise (30 polls, 6 positions and 1 post per
-- 30 s). The first P requests of a thread join its players. The pause after
-- each request varies at random around its mean, so the connections do not
-- fire together in waves.

local players, groups, threads = 1000, 50, {}
local players_per_connection = 5
local pause_ms = 30000 / 37 / players_per_connection

function setup(thread)
  table.insert(threads, thread)
  thread:set("id", #threads)
end

-- Globals, so that done() can read them from each thread.
id, errors, bad_status = 0, 0, 0
local nthreads, per_thread, k = 1, 1, 0
local posts = {}

local game = "Bench"

function init(args)
  math.randomseed(id)
  nthreads = tonumber(args[1]) or 2
  game = args[2] or game
  per_thread = math.floor(players / nthreads)
end

local function player(index)
  local n = (id - 1) * per_thread + index
  return "p" .. n, "g" .. (n % groups)
end

local prefix = "/corvant/xolmu/"
local boundary = "----corvantLoad7d93"

local function post_chat(nick, group)
  local text = "hello from " .. nick .. " at " .. k
  local body = "--" .. boundary .. "\r\nContent-Disposition: form-data; name=\"Texto\"\r\n\r\n" .. text ..
               "\r\n--" .. boundary .. "--\r\n"
  posts[group] = (posts[group] or 0) + 1
  return wrk.format("POST", prefix .. "MPputmsg.php?Pfx=" .. game .. "&Grupo=" .. group .. "&Posic=praca&Nick=" .. nick,
                    {["Content-Type"] = "multipart/form-data; boundary=" .. boundary}, body)
end

local dropped = false

function request()
  -- wrk asks the first thread for one request before the run and never
  -- sends it: that one must not use up a player's turn.
  if id == 1 and not dropped then
    dropped = true
    return wrk.format("GET", "/")
  end
  local index = k % per_thread
  local t = math.floor(k / per_thread)
  k = k + 1
  local nick, group = player(index)
  if t == 0 then
    return wrk.format("GET", prefix .. "MPentragrp.php?Pfx=" .. game .. "&Grp=" .. group .. "&Opc=in&Jog=" .. nick .. "%7Cpraca%7C")
  end
  local slot = t % 37
  if slot == 16 then return post_chat(nick, group) end
  if slot % 6 == 1 then
    return wrk.format("GET", prefix .. "MPputjogpos.php?Pfx=" .. game .. "&Grp=" .. group .. "&Jog=" .. nick .. "%7Cpraca%7C")
  end
  -- A player that has been polling asks only for what is new: a few messages
  -- behind the group's latest number, estimated from this thread's posts.
  local last = math.max(0, (posts[group] or 0) * nthreads - 5)
  return wrk.format("GET", prefix .. "MPgetmsg.php?Pfx=" .. game .. "&Grupo=" .. group .. "&Posic=praca&Nick=" .. nick ..
                    "&NuMsg=" .. last)
end

function delay()
  return pause_ms * (0.5 + math.random())
end

function response(status, headers, body)
  if status ~= 200 then bad_status = bad_status + 1 end
  if string.sub(body, 1, 5) == "Erro:" then
    errors = errors + 1
    if errors <= 3 then io.stderr:write("error reply: " .. body .. "\n") end
  end
end

function done(summary, latency, requests)
  local errs, bad = 0, 0
  for _, thread in ipairs(threads) do
    errs = errs + thread:get("errors")
    bad = bad + thread:get("bad_status")
  end
  io.write(string.format("players: %d requests in %.1f s (%.0f/s), p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                         summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
                         latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
  io.write(string.format("players: %d error replies, %d not 200, %d socket errors (connect %d, read %d, write %d, timeout %d)\n",
                         errs, bad, summary.errors.connect + summary.errors.read + summary.errors.write +
                         summary.errors.timeout, summary.errors.connect, summary.errors.read, summary.errors.write,
                         summary.errors.timeout))
end

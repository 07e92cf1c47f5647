#!/bin/sh
# The catalogue servers under load: duo-catalogue-server against nginx with the shipped site
# file (one worker, sendfile on), both serving one copy of the published catalogue on
# loopback ports and logging every request to a file, each pinned to the same one core and
# wrk (Debian's, installed when missing) pinned to two others. Per round each case runs on
# both servers, the first of them alternating from round to round, so a drift of the
# machine's speed touches both alike. Prints every run, then per case the medians of
# requests per second, p99 latency and CPU time per request, with the ratio ours/nginx:
# median (min-max) over the rounds. CPU is counted over every thread, of the server's
# processes (from /proc) and of the server's and wrk's together: on loopback the kernel's
# work of sending is charged to whichever side runs it, so the sum is the fair figure.
# usage: bench/servers.sh [BUILD_DIR [ROUNDS [SECONDS]]]   (default build/release, 5, 5)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
rounds=${2:-5}
seconds=${3:-5}
server=$build/bin/duo-catalogue-server
site=$build/nginx/duoscope.conf
for need in "$server" "$site" "$build/catalogue/info.zip"; do
    [ -e "$need" ] || { echo "servers: $need not built (cmake --build --preset release)" >&2; exit 1; }
done
command -v nginx >/dev/null 2>&1 || { echo "servers: nginx is missing (scripts/install-deps.sh)" >&2; exit 1; }
if ! command -v wrk >/dev/null 2>&1; then
    echo "servers: installing wrk"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq wrk; } >/dev/null
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
cp -r "$build/catalogue" "$tmp/published"
chmod -R a+rX "$tmp/published"
/usr/bin/python3 - "$server" "$site" "$tmp" "$rounds" "$seconds" <<'PY'
import os, re, signal, socket, statistics, subprocess, sys, time
server, site, tmp, rounds, seconds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
published = os.path.join(tmp, "published")
query = "app=org.duoscope.game&scale=2&os=android&type=duoscope"

cpus = sorted(os.sched_getaffinity(0))
server_cpu = str(cpus[0])
load_cpus = ",".join(str(c) for c in (cpus[1:3] or cpus[:1]))
if len(cpus) < 3:
    print(f"servers: only {len(cpus)} CPUs; the load generator shares one with the server")

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

def wait_for(port):
    end = time.time() + 20
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit(f"servers: nothing answers on port {port}")

def start_ours():
    log = open(os.path.join(tmp, "ours.log"), "w")
    proc = subprocess.Popen(["taskset", "-c", server_cpu, server, "--root", published, "--port", "0"],
                            stdout=log, stderr=subprocess.STDOUT)
    end = time.time() + 20
    while time.time() < end:
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", open(os.path.join(tmp, "ours.log")).read())
        if m:
            port = int(m.group(1))
            wait_for(port)
            return proc, [proc.pid], port
        time.sleep(0.05)
    sys.exit("servers: duo-catalogue-server did not start")

def start_nginx():
    port = free_port()
    work = os.path.join(tmp, "nginx")
    os.makedirs(work, exist_ok=True)
    text = open(site).read()
    text = re.sub(r"\n    listen [^;]*;", f"\n    listen 127.0.0.1:{port};", text)
    text = re.sub(r"\n    root [^;]*;", f"\n    root {published};", text)
    open(os.path.join(work, "site.conf"), "w").write(text)
    temps = "".join(f"  {k}_temp_path {work}/{k};\n" for k in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    open(os.path.join(work, "nginx.conf"), "w").write(
        f"worker_processes 1;\npid {work}/nginx.pid;\nerror_log {work}/error.log;\n"
        f"events {{ worker_connections 4096; }}\n"
        f"http {{\n  access_log {work}/access.log;\n  sendfile on;\n{temps}  include {work}/site.conf;\n}}\n")
    proc = subprocess.Popen(["taskset", "-c", server_cpu, "nginx", "-p", work, "-c",
                             os.path.join(work, "nginx.conf"), "-g", "daemon off;"])
    wait_for(port)
    workers = subprocess.run(["pgrep", "-P", str(proc.pid)], capture_output=True, text=True).stdout.split()
    return proc, [proc.pid] + [int(w) for w in workers], port

def cpu_seconds(pids):
    total = 0
    for pid in pids:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])  # utime + stime of every thread
    return total / os.sysconf("SC_CLK_TCK")

def to_ms(text):
    value, unit = re.match(r"([\d.]+)(us|ms|s)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]

def wrk(port, path, clients, pids, duration):
    threads = 1 if clients == 1 else 2
    before = cpu_seconds(pids)
    load = subprocess.Popen(["taskset", "-c", load_cpus, "wrk", f"-t{threads}", f"-c{clients}",
                             f"-d{duration}s", "--latency", f"http://127.0.0.1:{port}{path}"],
                            stdout=subprocess.PIPE, text=True)
    out = load.stdout.read()
    _, _, usage = os.wait4(load.pid, 0)
    cpu = cpu_seconds(pids) - before
    both = cpu + usage.ru_utime + usage.ru_stime
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = to_ms(re.search(r"^\s+99%\s+(\S+)", out, re.M).group(1))
    requests = int(re.search(r"(\d+) requests in", out).group(1))
    if "Non-2xx or 3xx responses" in out:
        sys.exit(f"servers: failed answers under load on {path}:\n{out}")
    errors = re.search(r"Socket errors: .*", out)
    if errors:
        print(f"      ({errors.group(0)})")
    return rps, p99, cpu * 1e6 / max(requests, 1), both * 1e6 / max(requests, 1)

packages = [f for f in os.listdir(published) if f.endswith(".zip") and f not in ("info.zip", "more.zip")]
largest = max(packages, key=lambda f: os.path.getsize(os.path.join(published, f)))
list_path = f"/duoscope/list.php?{query}&version=1"
archive_path = f"/duoscope/file.php?name={largest[:-4]}&{query}"
cases = [("package list, 1 client", list_path, 1), ("package list, 100 clients", list_path, 100),
         ("package list, 400 clients", list_path, 400),
         (f"largest archive ({largest}, {os.path.getsize(os.path.join(published, largest)) // 1024} KiB), 100 clients",
          archive_path, 100)]

servers = {"ours": start_ours(), "nginx": start_nginx()}
try:
    for name, (proc, pids, port) in servers.items():
        for _, path, clients in cases:
            wrk(port, path, clients, pids, 1)  # warm-up: the page cache, the server's memory
    results = {(c[0], s): [] for c in cases for s in servers}
    print(f"server on CPU {server_cpu}, wrk on CPUs {load_cpus}; {rounds} rounds of {seconds} s per run")
    print(f"{'round':>5} {'case':<52} {'server':<6} {'req/s':>9} {'p99 ms':>8} {'CPU us/req':>10} {'+wrk':>8}")
    for r in range(rounds):
        order = ["ours", "nginx"] if r % 2 == 0 else ["nginx", "ours"]
        for label, path, clients in cases:
            for s in order:
                proc, pids, port = servers[s]
                run = wrk(port, path, clients, pids, seconds)
                results[(label, s)].append(run)
                print(f"{r + 1:>5} {label:<52} {s:<6} {run[0]:>9.0f} {run[1]:>8.2f} {run[2]:>10.1f} "
                      f"{run[3]:>8.1f}", flush=True)
finally:
    for proc, _, _ in servers.values():
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)

def spread(values, digits):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})"

print()
print(f"{'case':<52} {'measure':<11} {'ours':>22} {'nginx':>22} {'ours/nginx':>20}")
for label, _, _ in cases:
    ours, theirs = results[(label, "ours")], results[(label, "nginx")]
    for i, (measure, digits) in enumerate((("req/s", 0), ("p99 ms", 2), ("CPU us/req", 1),
                                           ("+wrk us/req", 1))):
        a = [x[i] for x in ours]
        b = [x[i] for x in theirs]
        ratios = [x / y for x, y in zip(a, b)]
        print(f"{label:<52} {measure:<11} {spread(a, digits):>22} {spread(b, digits):>22} {spread(ratios, 2):>20}")
PY

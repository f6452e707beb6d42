# A one-node Slurm cluster in a private folder, for tests: munged, slurmctld and slurmd on
# 127.0.0.1 with a slurm.conf of their own, on free ports, so that nothing of the machine's own
# configuration is read or changed. Source it, then:
#   slurm_start DIR      starts the daemons with their files under DIR and exports SLURM_CONF
#   slurm_stop           stops what slurm_start started (call it from an EXIT trap)
# Needs root (slurmd runs jobs as their owner) and the slurm-wlm and munge packages.

slurm_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

slurm_pids=()

slurm_start() {
  local dir=$1 node
  node=$(hostname -s)
  mkdir -p "$dir/state" "$dir/spool" "$dir/log" "$dir/munge"
  chmod 700 "$dir/munge"
  # munged refuses a key that others may read.
  head -c 1024 /dev/urandom > "$dir/munge/munge.key"
  chmod 400 "$dir/munge/munge.key"
  munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
    --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" \
    --log-file="$dir/log/munged.log" || return 1
  slurm_pids+=("$(cat "$dir/munge/munged.pid")")

  cat > "$dir/slurm.conf" <<CONF
ClusterName=keldoc-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$(slurm_free_port)
SlurmdPort=$(slurm_free_port)
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
KillWait=10
MinJobAge=300
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=batch Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -i -f "$SLURM_CONF" || return 1
  slurm_wait_file "$dir/slurmctld.pid" || return 1
  slurm_pids+=("$(cat "$dir/slurmctld.pid")")
  slurmd -f "$SLURM_CONF" -N "$node" || return 1
  slurm_wait_file "$dir/slurmd.pid" || return 1
  slurm_pids+=("$(cat "$dir/slurmd.pid")")
  # Up once the node takes jobs.
  local i
  for i in $(seq 1 60); do
    sinfo -h -N -o %t 2>/dev/null | grep -qE '^(idle|mix|alloc)' && return 0
    sleep 0.5
  done
  echo "one-node Slurm did not come up; its logs:" >&2
  tail -n 20 "$dir"/log/*.log >&2
  return 1
}

slurm_wait_file() {
  local i
  for i in $(seq 1 40); do
    [ -s "$1" ] && return 0
    sleep 0.25
  done
  echo "no $1" >&2
  return 1
}

slurm_stop() {
  local pid i
  # Jobs first, while the daemons that run them are up.
  if [ ${#slurm_pids[@]} -gt 0 ] && [ -n "${SLURM_CONF:-}" ]; then
    scancel --full --partition=batch 2>/dev/null || true
    for i in $(seq 1 60); do
      [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.5
    done
  fi
  # Newest first: slurmd, slurmctld, munged.
  for ((i = ${#slurm_pids[@]} - 1; i >= 0; i--)); do
    pid=${slurm_pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 1 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  slurm_pids=()
}
